#include "ConsoleModule.h"
#include "check/BuildSettings.h"
#include "unix/console/ConsoleCheck.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>

// For scripts: the library's check, which needs no display and no Qt.
int RunConsoleCheck(int, char**, const TCommandLine& command) {
    // A reader that closes the pipe early makes the log's writes fail, which
    // the check reports, rather than ending the program before its status.
    std::signal(SIGPIPE, SIG_IGN);
    // The system's messages (why a write failed) in the user's language, as
    // every program started from a shell gives them.
    std::setlocale(LC_ALL, "");
    try {
        const ProgramConfig program;
        ConsoleCheck check(program.Config);
        return check.Run(command.Address);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s cannot go on: %s\n", BuildSettings::kName, error.what());
        return 1;
    }
}
