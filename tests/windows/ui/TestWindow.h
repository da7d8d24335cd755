#pragma once

// Winsock's header, which the servers include, comes before windows.h.
#include "tests/support/ScriptedServer.h"
//
#include "windows/Text.h"
#include "windows/ui/Unit1.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The window as the program opens it, in the test's thread, with its record of
// signatures under a key of the test's own (removed afterwards) and the
// addresses it hands to the shell written down instead of opened.
class TestWindow {
public:
    // Makes the window from its opener and its record's key.
    using Maker = std::function<std::unique_ptr<TForm1>(TForm1::UrlOpener, std::wstring)>;

    explicit TestWindow(
        const Maker& make = &std::make_unique<TForm1, TForm1::UrlOpener, std::wstring>);
    ~TestWindow();

    TForm1& form() { return *form_; }
    std::vector<std::wstring> opened;
    const std::wstring signatureKey;

private:
    std::unique_ptr<TForm1> form_;
};

// The text of a control.
std::string TextOf(HWND control);
// The log's lines.
std::vector<std::string> LogOf(TForm1& form);

// Runs the thread's messages as the program's loop does, through the window's
// keyboard handling, until none is left.
void Pump(TForm1& form);
// A key pressed with Alt, as the keyboard sends it to the focused control.
void PressAlt(TForm1& form, wchar_t letter);
// A key pressed on its own.
void PressKey(TForm1& form, WPARAM key);

// Runs `action` once, from the message loop, `after` from now: a modal box or
// a waiting check is running then.
void Later(std::chrono::milliseconds after, std::function<void()> action);

// The message box that the window owns, once it is shown; nothing after a
// second without one.
HWND MessageBoxOf(HWND owner);
