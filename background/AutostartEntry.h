#pragma once

#include <string>
#include <string_view>

// The XDG autostart entry that starts the program at log-in with
// kBackgroundOption: a desktop entry of its own, hidden from menus, naming the
// program by its absolute path both to run (Exec) and to find out whether it
// is still installed (TryExec), so that a removed program starts no more.
// `program` is that path, in UTF-8. Raises ERegistrationError for a path a
// desktop entry cannot name: not absolute, not UTF-8, or holding a control
// character other than a line break or a tab; or one that GLib, which GNOME,
// Cinnamon and MATE start entries with, would not start: one with a percent
// sign (GLib looks for the program before it reads the doubled sign as one).
std::string AutostartEntryText(const std::string& program);

// What an entry found in the autostart folder is to this program.
enum class TAutostartEntryState {
    // Not the entry this program writes for `program`: the user's own, another
    // program's, one for the program where it was before it moved, or one
    // that cannot be read strictly (ReadDesktopEntry).
    Foreign,
    // This program's, for `program`, turned off by the desktop's own switch:
    // Hidden=true (Xfce), X-GNOME-Autostart-enabled=false (GNOME, Cinnamon),
    // X-MATE-Autostart-enabled=false (MATE); or for other desktops than the
    // user's (OnlyShowIn, NotShowIn).
    TurnedOff,
    // This program's, for `program`, and the desktop starts it at log-in.
    Starts,
};
// The entry is this program's when it starts `program` as AutostartEntryText
// writes it: the same Exec and TryExec, of an application. A switch whose
// value is neither true nor false, which readers read in different ways,
// counts as turned off. `desktops` names the desktop the user is in, as
// XDG_CURRENT_DESKTOP lists it: names separated by colons, the most
// particular first.
TAutostartEntryState AutostartEntryStateOf(std::string_view entry, const std::string& program,
                                           std::string_view desktops);
