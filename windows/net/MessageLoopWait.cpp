#include "windows/net/MessageLoopWait.h"

void MessageLoopWait::WaitForTransfer() {
    waiting_ = true;
    while (waiting_) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        if (dialog_ && IsDialogMessageW(dialog_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    waiting_ = false;
}

void MessageLoopWait::StopWaiting() {
    waiting_ = false;
}
