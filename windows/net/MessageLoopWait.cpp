/*
 * Alternates between emptying the thread's message queue and sleeping until a message, the object
 * or the deadline ends the sleep. Both kinds of wait share one loop and one flag, so StopWaiting
 * takes effect when the handler that called it returns to the loop.
 */
#include "windows/net/MessageLoopWait.h"

#include <algorithm>

using namespace std::chrono;

void MessageLoopWait::WaitForTransfer() {
    run(nullptr, milliseconds(INFINITE));
}

void MessageLoopWait::StopWaiting() {
    waiting_ = false;
}

DWORD MessageLoopWait::WaitForObject(HANDLE object, milliseconds atMost) {
    return run(object, atMost);
}

DWORD MessageLoopWait::run(HANDLE object, milliseconds atMost) {
    const bool forever = atMost == milliseconds(INFINITE);
    const auto deadline = steady_clock::now() + atMost;
    waiting_ = true;
    DWORD result = WAIT_OBJECT_0;
    while (waiting_) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                result = WAIT_FAILED;
                break;
            }
            if (!(preTranslate_ && preTranslate_(message))) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            continue;
        }
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
        // A deadline already passed gives 0, not a negative number that would turn into a huge
        // DWORD.
        const DWORD timeout =
            forever ? INFINITE : static_cast<DWORD>(std::max<milliseconds::rep>(0, left.count()));
        result = MsgWaitForMultipleObjectsEx(object ? 1 : 0, object ? &object : nullptr, timeout,
                                             QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // A message gives the index after the handles: 1 with an object, 0 without. Any other
        // result, such as the object's own 0 or WAIT_TIMEOUT, ends the wait.
        if (result != WAIT_OBJECT_0 + (object ? 1 : 0))
            break;
    }
    waiting_ = false;
    return result;
}
