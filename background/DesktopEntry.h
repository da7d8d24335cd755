#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// The keys of a desktop entry's [Desktop Entry] group, each with its value
// unescaped as a string (\s, \n, \t, \r and \\; the \; of a list is kept as
// written).
using TDesktopEntryKeys = std::unordered_map<std::string, std::string>;

// Reads a desktop entry (an autostart entry, a menu entry) strictly, in time
// linear in its size: UTF-8, lines ended by a line feed, each one blank, a
// comment, a group's header or a key's line; [Desktop Entry] the first group,
// no key before it, no group twice, no key twice in a group, key names of
// letters, digits and dashes with an optional [locale], no escape in a value
// that desktop entries do not know, and no Encoding but UTF-8. Anything else
// gives nothing, rather than a reading that another reader of the file
// (GLib's, the desktop's) might not share.
std::optional<TDesktopEntryKeys> ReadDesktopEntry(std::string_view text);
