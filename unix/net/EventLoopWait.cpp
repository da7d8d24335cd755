/*
 * Blocks its caller in a nested event loop until StopWaiting quits it.
 */
#include "unix/net/EventLoopWait.h"

#include <QEventLoop>

void EventLoopWait::WaitForTransfer() {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void EventLoopWait::StopWaiting() {
    if (loop_)
        loop_->quit();
}
