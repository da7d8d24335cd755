#pragma once

#include <optional>
#include <string>
#include <string_view>

// The command line that a value of Windows' Run key holds, which Windows runs
// at the user's log-on: `program`, a full path in UTF-8, quoted, and
// `argument` (empty: none), quoted as programs read their command line
// (CommandLineToArgvW) when it holds a blank, a tab or a quote, or is empty.
// Raises ERegistrationError for a path that is not a full one (a drive's or a
// share's), that holds a quote, which Windows refuses in names, or a control
// character; or for text that is not UTF-8 or holds a control character.
std::string RunValueText(const std::string& program, const std::string& argument);

// The program a value as RunValueText writes it starts, whatever its
// argument; nothing for any other text.
std::optional<std::string> RunValueProgram(std::string_view value);
