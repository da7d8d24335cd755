#include "background/AutostartEntry.h"

#include "background/CommandLine.h"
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
// backslash, and a percent sign doubled, as it would otherwise start a field
// code. The string escapes apply after, so a backslash in the path is four in
// the file.
std::string quotedArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        else if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::string AutostartEntryText(const std::string& program) {
    if (program.empty() || program.front() != '/')
        throw ERegistrationError("the program's path is not absolute: " + program);
    if (!DecodeUtf8(program))
        throw ERegistrationError("the program's path is not UTF-8");
    for (const unsigned char c : program)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f)
            throw ERegistrationError("the program's path holds a control character");
    std::string entry =
        "# Written when \"Check for new versions automatically\" was ticked in the\n"
        "# program's window, and removed when it is unticked.\n"
        "[Desktop Entry]\n"
        "Type=Application\n";
    entry += "Name=" + escaped(BuildSettings::kTitle) + "\n";
    entry += "Exec=" + escaped(quotedArgument(program) + " " + kBackgroundOption) + "\n";
    entry += "TryExec=" + escaped(program) + "\n";
    entry += std::string("Icon=") + BuildSettings::kName + "\n";
    entry += "Terminal=false\n"
             "NoDisplay=true\n";
    return entry;
}
