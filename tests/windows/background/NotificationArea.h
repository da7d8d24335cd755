#pragma once

#include <optional>
#include <string>
#include <vector>
#include <windows.h>

// What the tests see of the notification area under Wine.

// Whether the shell shows a balloon of `text` within ten seconds, running the
// thread's messages meanwhile: Wine's shell draws it as a tooltip of its own,
// after a moment.
bool ShellShowsBalloon(const std::wstring& text);

// The items of the menu this thread has open, found by its window, which
// reports the menu it shows; then picks one with the keyboard, as many items
// down as `downs` says (none: Escape). Nothing when the thread has no menu
// open. Another program's menu, or another test's beside this one, is never
// read or answered.
std::vector<std::string> PickFromMenu(std::optional<int> downs);
