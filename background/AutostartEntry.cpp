#include "background/AutostartEntry.h"

#include "background/CommandLine.h"
#include "background/DesktopEntry.h"
#include "background/StartupRegistration.h"
#include "check/BuildSettings.h"
#include "convert/Utf8.h"

namespace {

// A value of the type "string": the escapes every key's value knows.
std::string escaped(const std::string& text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    // A value's leading blanks would be taken for the blanks after "=".
    if (!value.empty() && value.front() == ' ')
        value.replace(0, 1, "\\s");
    return value;
}

// One argument of Exec, quoted whole as desktop entries allow for any
// argument: a quote, a backquote, a dollar and a backslash escaped with a
// backslash. The string escapes apply after, so a backslash in the path is
// four in the file.
std::string quotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// An argument of Exec after the program's path: as it is, unless it holds a
// character that Exec reserves, when it is quoted.
std::string execArgument(const std::string& argument) {
    return argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos
               ? argument
               : quotedArgument(argument);
}

// The argument that quotedArgument quoted as `quoted`; nothing when it is not
// so quoted.
std::optional<std::string> unquotedArgument(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    quoted = quoted.substr(1, quoted.size() - 2);
    std::string argument;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '"' || c == '`' || c == '$')
            return std::nullopt;
        if (c == '\\') {
            if (++i == quoted.size())
                return std::nullopt;
            argument += quoted[i];
        } else {
            argument += c;
        }
    }
    return argument;
}

// Raises ERegistrationError when `text` cannot stand in an entry's Exec.
void checkNameable(const std::string& text, const char* what) {
    if (!DecodeUtf8(text))
        throw ERegistrationError(std::string(what) + " is not UTF-8");
    for (const unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
            throw ERegistrationError(std::string(what) + " holds a control character");
}

// A percent sign of an argument, which Exec reads as the start of a field
// code, is written doubled.
std::string withPercentsDoubled(const std::string& argument) {
    std::string doubled;
    for (const char c : argument) {
        doubled += c;
        if (c == '%')
            doubled += '%';
    }
    return doubled;
}

std::string withPercentsSingle(std::string_view argument) {
    std::string single;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        single += argument[i];
        if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%')
            ++i;
    }
    return single;
}

// Whether the desktop's switch `key` leaves the entry on: absent, or holding
// the one value that means on.
bool leavesOn(const TDesktopEntryKeys& keys, const std::string& key, const char* on) {
    const auto value = keys.find(key);
    return value == keys.end() || value->second == on;
}

const std::string* valueOf(const TDesktopEntryKeys& keys, const std::string& key) {
    const auto value = keys.find(key);
    return value == keys.end() ? nullptr : &value->second;
}

// Whether the list `value` (names each ended by a semicolon, the last perhaps
// not; \; is a semicolon within a name) holds `name`.
bool listHolds(std::string_view value, std::string_view name) {
    std::string item;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item += value[++i];
        } else if (value[i] == ';') {
            if (item == name)
                return true;
            item.clear();
        } else {
            item += value[i];
        }
    }
    return !item.empty() && item == name;
}

// Whether the user's desktops start an entry with these OnlyShowIn and
// NotShowIn, as GLib decides it for gnome-session: the first desktop either
// list names decides; when none is named, only an entry without OnlyShowIn
// starts.
bool shownIn(const TDesktopEntryKeys& keys, std::string_view desktops) {
    const std::string* only = valueOf(keys, "OnlyShowIn");
    const std::string* notIn = valueOf(keys, "NotShowIn");
    for (std::size_t begin = 0; begin < desktops.size();) {
        const std::size_t end = std::min(desktops.find(':', begin), desktops.size());
        const std::string_view desktop = desktops.substr(begin, end - begin);
        begin = end + 1;
        if (desktop.empty())
            continue;
        if (only && listHolds(*only, desktop))
            return true;
        if (notIn && listHolds(*notIn, desktop))
            return false;
    }
    return !only;
}

} // namespace

TAutostartCommand ProgramAutostartCommand(const std::string& program) {
    return {program, kBackgroundOption, BuildSettings::kTitle, BuildSettings::kName};
}

std::string AutostartEntryText(const TAutostartCommand& command) {
    const std::string& program = command.Program;
    if (program.empty() || program.front() != '/')
        throw ERegistrationError("the program's path is not absolute: " + program);
    checkNameable(program, "the program's path");
    // GLib finds the program by Exec's first word before it reads %% as %, so
    // no way of writing a percent sign starts the program there.
    if (program.find('%') != std::string::npos)
        throw ERegistrationError(
            "the program's path holds a percent sign, which desktops that start entries "
            "through GLib (GNOME, Cinnamon, MATE) do not start");
    checkNameable(command.Argument, "the program's argument");
    checkNameable(command.Title, "the program's name");
    std::string exec = quotedArgument(program);
    if (!command.Argument.empty()) {
        exec += ' ';
        exec += execArgument(withPercentsDoubled(command.Argument));
    }
    std::string entry =
        "# Written when \"Check for new versions automatically\" was ticked in the\n"
        "# program's window, and removed when it is unticked.\n"
        "[Desktop Entry]\n"
        "Type=Application\n";
    entry += "Name=" + escaped(command.Title) + "\n";
    entry += "Exec=" + escaped(exec) + "\n";
    entry += "TryExec=" + escaped(program) + "\n";
    if (!command.Icon.empty())
        entry += "Icon=" + escaped(command.Icon) + "\n";
    entry += "Terminal=false\n"
             "NoDisplay=true\n";
    return entry;
}

std::string AutostartEntryText(const std::string& program) {
    return AutostartEntryText(ProgramAutostartCommand(program));
}

TAutostartEntryState AutostartEntryStateOf(std::string_view entry, const TAutostartCommand& command,
                                           std::string_view desktops) {
    std::optional<TDesktopEntryKeys> ours;
    try {
        ours = ReadDesktopEntry(AutostartEntryText(command));
    } catch (const ERegistrationError&) {
        return TAutostartEntryState::Foreign;
    }
    const std::optional<TDesktopEntryKeys> found = ReadDesktopEntry(entry);
    if (!ours || !found)
        return TAutostartEntryState::Foreign;
    for (const char* key : {"Type", "Exec", "TryExec"}) {
        const std::string* value = valueOf(*found, key);
        if (!value || *value != *valueOf(*ours, key))
            return TAutostartEntryState::Foreign;
    }
    const bool on = leavesOn(*found, "Hidden", "false") &&
                    leavesOn(*found, "X-GNOME-Autostart-enabled", "true") &&
                    leavesOn(*found, "X-MATE-Autostart-enabled", "true") &&
                    shownIn(*found, desktops);
    return on ? TAutostartEntryState::Starts : TAutostartEntryState::TurnedOff;
}

TAutostartEntryState AutostartEntryStateOf(std::string_view entry, const std::string& program,
                                           std::string_view desktops) {
    return AutostartEntryStateOf(entry, ProgramAutostartCommand(program), desktops);
}

TAutostartEntryState AutostartEntryStateOfAny(std::string_view entry, std::string_view desktops,
                                              std::string& program) {
    const std::optional<TDesktopEntryKeys> found = ReadDesktopEntry(entry);
    if (!found)
        return TAutostartEntryState::Foreign;
    const std::string* tryExec = valueOf(*found, "TryExec");
    const std::string* exec = valueOf(*found, "Exec");
    if (!tryExec || !exec)
        return TAutostartEntryState::Foreign;
    TAutostartCommand command{*tryExec, {}, {}, {}};
    const std::string start = quotedArgument(*tryExec);
    if (exec->size() > start.size() && exec->compare(0, start.size() + 1, start + " ") == 0) {
        // What was not written so reads differently, and is not the host's.
        const std::string_view written = std::string_view(*exec).substr(start.size() + 1);
        const std::optional<std::string> argument = written.empty() || written.front() != '"'
                                                        ? std::string(written)
                                                        : unquotedArgument(written);
        if (!argument)
            return TAutostartEntryState::Foreign;
        command.Argument = withPercentsSingle(*argument);
    }
    const TAutostartEntryState state = AutostartEntryStateOf(entry, command, desktops);
    if (state != TAutostartEntryState::Foreign)
        program = *tryExec;
    return state;
}
