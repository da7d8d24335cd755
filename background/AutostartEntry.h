#pragma once

#include <string>

// The XDG autostart entry that starts the program at log-in with
// kBackgroundOption: a desktop entry of its own, hidden from menus, naming the
// program by its absolute path both to run (Exec) and to find out whether it
// is still installed (TryExec), so that a removed program starts no more.
// `program` is that path, in UTF-8. Raises ERegistrationError for a path a
// desktop entry cannot name: not absolute, not UTF-8, or holding a control
// character other than a line break or a tab.
std::string AutostartEntryText(const std::string& program);
