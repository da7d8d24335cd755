#pragma once

// The window's event loop, run while a transfer goes on, so that the window
// stays responsive and the HTTP engine's reports arrive.
class TTransferWait {
public:
    // Runs the loop until StopWaiting is called, or until the application quits.
    virtual void WaitForTransfer() = 0;
    // Ends the running wait; called from within the loop.
    virtual void StopWaiting() = 0;

protected:
    ~TTransferWait() = default;
};
