#pragma once

// Winsock's header, which the servers include, comes before windows.h.
#include "tests/support/ScriptedServer.h"
//
#include "windows/Text.h"
#include "windows/ui/Unit1.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The window as the program opens it, in the test's thread, with its settings,
// its record of signatures and its start at log-on under a key of the test's
// own (removed afterwards) and the addresses it hands to the shell written
// down instead of opened.
class TestWindow {
public:
    // Makes the window from its opener and its keys.
    using Maker = std::function<std::unique_ptr<TForm1>(TForm1::UrlOpener, TRegistryKeys)>;

    explicit TestWindow(
        const Maker& make = &std::make_unique<TForm1, TForm1::UrlOpener, TRegistryKeys>);
    ~TestWindow();

    TForm1& form() { return *form_; }
    std::vector<std::wstring> opened;
    // The test's own key, and the window's keys under it.
    const std::wstring key;
    const TRegistryKeys keys;

private:
    std::unique_ptr<TForm1> form_;
};

// The window with a downloads folder of the test's own.
class ScratchDownloads : public TForm1 {
public:
    ScratchDownloads(UrlOpener opener, TRegistryKeys keys, std::filesystem::path folder)
        : TForm1(std::move(opener), std::move(keys)), folder_(std::move(folder)) {}

protected:
    std::wstring DownloadsFolder() const override { return folder_.wstring(); }

private:
    std::filesystem::path folder_;
};

// The text of a control.
std::string TextOf(HWND control);
// The log's lines.
std::vector<std::string> LogOf(TForm1& form);

// Runs the thread's messages as the program's loop does, through the window's
// keyboard handling, until none is left.
void Pump(TForm1& form);
// Runs the window's messages until `done`, for at most the time; false when
// the time passed first.
bool PumpUntil(TForm1& form, const std::function<bool()>& done, std::chrono::milliseconds atMost);
// A key pressed with Alt, as the keyboard sends it to the focused control.
void PressAlt(TForm1& form, wchar_t letter);
// A key pressed on its own, as the keyboard sends it to the control `to`
// (the focused one when none is named). Naming the control keeps a test from
// depending on where the focus is, which another program's window on the
// same desktop may take.
void PressKey(TForm1& form, WPARAM key, HWND to = nullptr);

// Runs `action` once, from the message loop, `after` from now: a modal box or
// a waiting check is running then.
void Later(std::chrono::milliseconds after, std::function<void()> action);

// The message box that the window owns, once it is shown; nothing after a
// second without one.
HWND MessageBoxOf(HWND owner);
