#pragma once

#include <memory>
#include <windows.h>

// Something posted to a MessageTarget, from any thread.
struct TPosted {
    virtual ~TPosted() = default;
};

// A receiver of messages on its thread's message-only window. The thread has
// one such window, made the first time one of its targets needs it and shared
// by all of them (the engines and timers of the check and of the download):
// under Wine, making a window takes about a millisecond, which every first
// check would pay once for each. A message reaches its target by the target's
// number; one for a target that has gone is dropped, and what it carried freed.
class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Posts `posted` to the target numbered `target` of `window`, from any
    // thread; false when Windows refuses, and `posted` is freed.
    static bool Post(HWND window, UINT_PTR target, std::unique_ptr<TPosted> posted);

    // Destroys the calling thread's window and forgets its targets, as a
    // thread that ends before the program does must, last.
    static void EndThread();

protected:
    // The window of the calling thread, which is the target's, made at the
    // first call; raises EHTTPError when Windows cannot make one.
    HWND Window();
    // The window if the thread has made it, or null.
    static HWND WindowIfMade();
    // The target's number, never reused. A timer of the target is set with it
    // as its id: SetTimer(Window(), Number(), ...).
    UINT_PTR Number() const { return number_; }

    // What was posted to the target, on its thread's message loop.
    virtual void Delivered(std::unique_ptr<TPosted> posted);
    // The target's timer has expired.
    virtual void TimerExpired();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM, LPARAM);

    const UINT_PTR number_;
};
