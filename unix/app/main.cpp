#include "ConsoleModule.h"
#include "DesktopModule.h"
#include "background/BackgroundCheck.h"
#include "background/CommandLine.h"
#include "check/BuildSettings.h"
#include "convert/DateTime.h"
#include "unix/session/CheckLock.h"
#include "unix/session/SettingsFile.h"
#include "unix/version/RunningProgram.h"
#include "version/FileVersion.h"

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// The program's entry: it reads the arguments, answers --help, --version and
// a usage error, and, at log-in, reads the settings and ends a start whose
// check is not due, each at once, without a display. --check runs in the
// console's module, which brings Qt Core and libcurl's engine; everything
// else in the desktop's module, which brings Qt's widgets. Each is loaded
// only then.

namespace {

// A module's full path: where the build put it beside this program, the same
// way up from the program's folder installed or not.
std::string modulePath(const std::string& fromProgram) {
    const std::string program = RunningProgramPath();
    if (program.empty())
        return fromProgram;
    return program.substr(0, program.rfind('/') + 1) + fromProgram;
}

// Runs the module's one function, which the desktop's and the console's share.
int runModule(const std::string& fromProgram, const char* function, int argc, char** argv,
              const TCommandLine& command) {
    const std::string path = modulePath(fromProgram);
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto run =
        module ? reinterpret_cast<decltype(&RunDesktop)>(::dlsym(module, function)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "%s cannot load its part %s: %s\n", BuildSettings::kName, path.c_str(),
                     ::dlerror());
        return 1;
    }
    return run(argc, argv, command);
}

// A standard stream the caller closed is held by /dev/null, open for reading
// only: no file or socket the program opens takes its number, to be written
// with the log or a diagnostic, and a write to it fails as it would to the
// closed stream.
void holdClosedStandardStreams() {
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held != -1 && held != stream) {
            ::dup2(held, stream);
            ::close(held);
        }
    }
}

// Prints --help's or --version's text; a text that could not be written is a
// failure, as it is for any program a script reads.
int answer(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    holdClosedStandardStreams();
    constexpr TToolkitOptions qt{.Platform = true};
    TCommandLine command;
    try {
        command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), qt);
    } catch (const EUsageError& error) {
        std::fputs(UsageErrorText(argv[0], error, qt).c_str(), stderr);
        return ExitStatus::UsageError;
    }
    if (command.Mode == TRunMode::Help)
        return answer(UsageText(argv[0], qt));
    if (command.Mode == TRunMode::Version)
        return answer(VersionText(GetFileVersion(kRunningProgram)));
    // Held from before the settings are read until the program ends.
    CheckLock lock;
    if (command.Mode == TRunMode::Background) {
        SettingsFile settings;
        if (const auto why = TBackgroundCheck::WhyNotNow(settings, lock, SecondsSinceEpoch())) {
            std::fprintf(stderr, "%s\n", why->c_str());
            return 0;
        }
    }
    if (command.Mode == TRunMode::Check)
        return runModule(UPDATE_CHECKER_CONSOLE_MODULE, kRunConsoleCheck, argc, argv, command);
    return runModule(UPDATE_CHECKER_DESKTOP_MODULE, kRunDesktop, argc, argv, command);
}
