#pragma once

#include "check/Download.h"
#include "check/HTTPEngine.h"
#include "check/Timer.h"
#include "check/TransferWait.h"
#include "check/Wake.h"

#include <string>
#include <vector>

// What the tool learnt of a release it downloaded as the program does.
struct TReleaseDownload {
    TDownload::TOutcome Outcome = TDownload::TOutcome::Failed;
    // What a program's log says of the download, from "Redirected to ..." on
    // to "Download Verified", "Download Not Verified" or "Download Failed"
    // and its reason.
    std::vector<std::string> Log;
    // Why it was not verified, in the system's words; empty when it was.
    std::string Why;
};

// Downloads the release at the address as the program's download button does,
// through the desktop's engine, timers and wakes, with the same limits and
// the same verdict on its size and SHA-256, but keeping nothing: the bytes
// are hashed as they arrive and dropped, so that a release of any size costs
// no room on disk. Waits for the end in the desktop's event loop.
TReleaseDownload DownloadRelease(const TWebAddress& address, const TReleaseFile& expected,
                                 THTTPEngine& engine, TTimer& timer, TTimer& diskTimer,
                                 const TWakeMaker& newWake, TTransferWait& wait);
