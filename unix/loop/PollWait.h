#pragma once

#include "check/TransferWait.h"

class PollLoop;

// Waits for a transfer in a nested run of the poll loop, which also ends when
// the loop is quit. A wait within a wait ends first.
class PollWait : public TTransferWait {
public:
    explicit PollWait(PollLoop& loop) : loop_(loop) {}

    void WaitForTransfer() override;
    void StopWaiting() override;

private:
    PollLoop& loop_;
    bool* stop_ = nullptr; // the innermost wait's
};
