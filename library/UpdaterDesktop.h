#pragma once

#include "address/TWebAddress.h"
#include "check/AcceptedSignatures.h"
#include "check/CheckParts.h"
#include "check/DownloadFile.h"
#include "convert/ShortDate.h"

#include <functional>
#include <memory>
#include <string>

// The event loop of an updater's own thread, as each desktop runs one: the
// library's checks and downloads run in it, and its engine, timers and wakes
// report in it. It is made on that thread, runs there, and is destroyed
// there; only Post and Quit come from other threads.
class TUpdaterLoop {
public:
    virtual ~TUpdaterLoop() = default;

    // Runs the loop until Quit; the thread's whole life.
    virtual void Run() = 0;
    // From any thread: Run returns once the work being run returns. Work
    // posted meanwhile does not run.
    virtual void Quit() = 0;
    // From any thread: `work` runs soon on the loop's thread, from the loop,
    // in the order posted; within a wait for a transfer too (TransferWait).
    virtual void Post(std::function<void()> work) = 0;

    // The parts a check runs in on this thread.
    virtual TTransferWait& TransferWait() = 0;
    virtual TEngineMaker EngineMaker() = 0;
    virtual TTimerMaker TimerMaker() = 0;
    virtual TWakeMaker WakeMaker() = 0;
};

// What each desktop gives the library, the same calls on each: the desktop's
// folder (unix/library, windows/library) defines them.
namespace UpdaterDesktop {

// Called on the updater's new thread.
std::unique_ptr<TUpdaterLoop> NewLoop();

// The user's short date format, from the desktop's regional settings, as the
// window reads it.
TDateSettings UserDateSettings();

// The record of accepted signatures of the program named `programName`, kept
// where the program of that name keeps its own.
std::unique_ptr<TAcceptedSignatures> NewSignatureRecord(const std::string& programName);

// A file in `folder` (UTF-8), for the file downloaded from `source`
// (TDownloadFile); an empty folder: the user's downloads folder, or nothing
// when the desktop names none.
std::unique_ptr<TDownloadFile> NewDownloadFile(const std::string& folder,
                                               const TWebAddress& source);

} // namespace UpdaterDesktop
