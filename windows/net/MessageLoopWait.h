#pragma once

#include "check/TransferWait.h"

#include <chrono>
#include <functional>
#include <windows.h>

// Waits in a message loop of its own on the window's thread: the window goes
// on painting and answering, and the HTTP engine's reports arrive as
// messages. A WM_QUIT ends the wait and is posted again for the program's own
// loop.
class MessageLoopWait : public TTransferWait {
public:
    // The window's dialogs keep their keyboard (Tab, mnemonics, Enter) while
    // the wait runs: each message goes to `preTranslate` first, and is skipped
    // when it gives true, as the program's own loop does.
    void ServeDialogs(std::function<bool(MSG&)> preTranslate) {
        preTranslate_ = std::move(preTranslate);
    }

    void WaitForTransfer() override;
    void StopWaiting() override;

    // Waits for the object, for at most the time, running the loop meanwhile;
    // gives WaitForSingleObject's result.
    DWORD WaitForObject(HANDLE object, std::chrono::milliseconds atMost);

private:
    // Runs the loop until the object is signalled (none: until StopWaiting),
    // the time has passed, or the program quits.
    DWORD run(HANDLE object, std::chrono::milliseconds atMost);

    std::function<bool(MSG&)> preTranslate_;
    bool waiting_ = false;
};
