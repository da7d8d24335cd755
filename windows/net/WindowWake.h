#pragma once

#include "check/Wake.h"
#include "windows/net/MessageWindow.h"

#include <atomic>
#include <functional>
#include <memory>

// The wake on Windows: a message posted to the message-only window of the
// thread that made the wake, which that thread's message loop delivers, and
// drops once the wake has gone.
class WindowWake : public TWake, private MessageTarget {
public:
    // Makes the thread's message window if it has none; raises EHTTPError
    // when Windows cannot.
    explicit WindowWake(std::function<void()> woken);
    // The download's wake maker.
    static std::unique_ptr<TWake> New(std::function<void()> woken) {
        return std::make_unique<WindowWake>(std::move(woken));
    }

    void Wake() override;

private:
    void Delivered(std::unique_ptr<TPosted> posted) override;

    std::function<void()> woken_;
    const HWND window_;
    std::atomic<bool> posted_{false};
};
