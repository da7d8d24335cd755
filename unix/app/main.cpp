#include "DesktopModule.h"
#include "background/BackgroundCheck.h"
#include "background/CommandLine.h"
#include "check/BuildSettings.h"
#include "convert/DateTime.h"
#include "unix/session/SettingsFile.h"
#include "unix/version/RunningProgram.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <vector>

// The program's entry: it reads the arguments and, at log-in, the settings,
// and ends a start whose check is not due at once; everything else runs in the
// desktop's module, which brings Qt and is loaded only then.

namespace {

// The module's full path: where the build put it beside this program, the same
// way up from the program's folder installed or not.
std::string modulePath() {
    const std::string program = RunningProgramPath();
    if (program.empty())
        return UPDATE_CHECKER_DESKTOP_MODULE;
    return program.substr(0, program.rfind('/') + 1) + UPDATE_CHECKER_DESKTOP_MODULE;
}

int runDesktop(int argc, char** argv, const TCommandLine& command) {
    const std::string path = modulePath();
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto run =
        module ? reinterpret_cast<decltype(&RunDesktop)>(::dlsym(module, kRunDesktop)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "%s cannot load its part %s: %s\n", BuildSettings::kName, path.c_str(),
                     ::dlerror());
        return 1;
    }
    return run(argc, argv, command);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Arguments that name none of the program's options are for the window,
    // whose toolkit takes its own first.
    TCommandLine command;
    if (NamesAnOption(arguments)) {
        try {
            command = ParseCommandLine(arguments);
        } catch (const EUsageError& error) {
            std::fputs(UsageErrorText(argv[0], error).c_str(), stderr);
            return ExitStatus::UsageError;
        }
    }
    if (command.Mode == TRunMode::Background) {
        const SettingsFile settings;
        if (const auto why = TBackgroundCheck::WhyNotNow(settings, SecondsSinceEpoch())) {
            std::fprintf(stderr, "%s\n", why->c_str());
            return 0;
        }
    }
    return runDesktop(argc, argv, command);
}
