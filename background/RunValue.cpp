#include "background/RunValue.h"

#include "background/StartupRegistration.h"
#include "convert/Utf8.h"

namespace {

bool holdsControl(std::string_view text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

bool isFullPath(std::string_view path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const bool onDrive = path.size() >= 3 && isLetter(path[0]) && path[1] == ':' &&
                         (path[2] == '\\' || path[2] == '/');
    const bool onShare = path.size() >= 3 && path.substr(0, 2) == "\\\\" && path[2] != '\\';
    return onDrive || onShare;
}

// The argument as CommandLineToArgvW reads it back: within quotes, the
// backslashes before a quote, or before the closing one, doubled, and a quote
// escaped by one more.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        text.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, '\\');
    return text + "\"";
}

} // namespace

std::string RunValueText(const std::string& program, const std::string& argument) {
    if (!DecodeUtf8(program))
        throw ERegistrationError("the program's path is not UTF-8");
    if (!isFullPath(program))
        throw ERegistrationError("the program's path is not a full path: " + program);
    if (program.find('"') != std::string::npos)
        throw ERegistrationError(
            "the program's path holds a quote, which Windows refuses in names");
    if (holdsControl(program))
        throw ERegistrationError("the program's path holds a control character");
    if (!DecodeUtf8(argument))
        throw ERegistrationError("the program's argument is not UTF-8");
    if (holdsControl(argument))
        throw ERegistrationError("the program's argument holds a control character");
    std::string text = "\"" + program + "\"";
    if (!argument.empty()) {
        text += ' ';
        text += quoted(argument);
    }
    return text;
}

std::optional<std::string> RunValueProgram(std::string_view value) {
    if (value.size() < 2 || value.front() != '"')
        return std::nullopt;
    const std::size_t close = value.find('"', 1);
    if (close == std::string_view::npos || (close + 1 < value.size() && value[close + 1] != ' '))
        return std::nullopt;
    const std::string program(value.substr(1, close - 1));
    try {
        RunValueText(program, {});
    } catch (const ERegistrationError&) {
        return std::nullopt;
    }
    return program;
}
