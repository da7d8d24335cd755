#pragma once

#include <condition_variable>
#include <mutex>

// The calls that WinHTTP's threads make on one request's handle, and the mark
// that the handle is closing. Once it is marked, no call begins, and Close
// returns only when the calls under way have ended: a handle must not be used
// once closed, and its value may already be the next request's.
class HandleCalls {
public:
    // A call under way until it is destroyed; false, and no call, once the
    // handle is closing. A call may begin inside another on the same thread:
    // WinHTTP may report from within a call.
    class Call {
    public:
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        explicit operator bool() const { return calls_ != nullptr; }

    private:
        friend class HandleCalls;
        explicit Call(HandleCalls* calls) : calls_(calls) {}
        HandleCalls* const calls_;
    };

    HandleCalls() = default;
    HandleCalls(const HandleCalls&) = delete;
    HandleCalls& operator=(const HandleCalls&) = delete;

    [[nodiscard]] Call Begin();
    // Marks the handle closing and waits for the calls under way. Never from
    // within a call.
    void Close();

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool closing_ = false;
    int underWay_ = 0;
};
