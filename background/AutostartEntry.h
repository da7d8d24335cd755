#pragma once

#include <string>
#include <string_view>

// What an autostart entry starts at log-in, and the name it goes by.
struct TAutostartCommand {
    // The program's absolute path, in UTF-8.
    std::string Program;
    // The one argument it is started with, in UTF-8; empty: none.
    std::string Argument;
    // The entry's Name, which a desktop's list of start-up programs shows.
    std::string Title;
    // The entry's Icon, a name of the icon theme; empty: none.
    std::string Icon;
};

// This program's own entry: `program` with kBackgroundOption, under the
// program's title and icon.
TAutostartCommand ProgramAutostartCommand(const std::string& program);

// The XDG autostart entry that starts the program at log-in with
// kBackgroundOption: a desktop entry of its own, hidden from menus, naming the
// program by its absolute path both to run (Exec) and to find out whether it
// is still installed (TryExec), so that a removed program starts no more.
// Raises ERegistrationError for a path a desktop entry cannot name: not
// absolute, not UTF-8, or holding a control character other than a line break
// or a tab; or one that GLib, which GNOME, Cinnamon and MATE start entries
// with, would not start: one with a percent sign (GLib looks for the program
// before it reads the doubled sign as one). The argument is held to the same
// rules but for the percent sign, which it doubles, as desktop entries write
// one in an argument.
std::string AutostartEntryText(const TAutostartCommand& command);
// This program's own entry (ProgramAutostartCommand).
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
// The entry is this program's when it starts `command` as AutostartEntryText
// writes it: the same Exec and TryExec, of an application. A switch whose
// value is neither true nor false, which readers read in different ways,
// counts as turned off. `desktops` names the desktop the user is in, as
// XDG_CURRENT_DESKTOP lists it: names separated by colons, the most
// particular first.
TAutostartEntryState AutostartEntryStateOf(std::string_view entry, const TAutostartCommand& command,
                                           std::string_view desktops);
// For this program's own entry (ProgramAutostartCommand).
TAutostartEntryState AutostartEntryStateOf(std::string_view entry, const std::string& program,
                                           std::string_view desktops);
// The entry a library's host registered, whatever argument it gave: an entry
// whose Exec starts the program its TryExec names, as AutostartEntryText
// writes it, with one argument or none. Foreign or TurnedOff as for
// AutostartEntryStateOf; `program` gives the program's path when it is not
// Foreign.
TAutostartEntryState AutostartEntryStateOfAny(std::string_view entry, std::string_view desktops,
                                              std::string& program);
