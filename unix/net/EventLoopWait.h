#pragma once

#include "check/TransferWait.h"

class QEventLoop;

// Waits for a transfer in a Qt event loop of its own, which also ends when the
// application quits (that ends every running loop).
class EventLoopWait : public TTransferWait {
public:
    void WaitForTransfer() override;
    void StopWaiting() override;

private:
    QEventLoop* loop_ = nullptr;
};
