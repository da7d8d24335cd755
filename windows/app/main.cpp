// The program: its window, until the window closes; a check at log-on
// (--background); a check for scripts, without a window (--check); or its
// usage (--help) or version (--version) on standard output.
#include "background/BackgroundCheck.h"
#include "background/CommandLine.h"
#include "check/BuildSettings.h"
#include "check/DownloadSink.h"
#include "windows/FailureReport.h"
#include "windows/ProgramFile.h"
#include "windows/StandardOutput.h"
#include "windows/Text.h"
#include "windows/background/BackgroundRun.h"
#include "windows/console/ConsoleCheck.h"
#include "windows/session/CheckLock.h"
#include "windows/ui/Unit1.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The arguments after the program's name, as the C run-time split them.
std::vector<std::string> programArguments() {
    std::vector<std::string> arguments;
    for (int i = 1; i < __argc; ++i)
        arguments.push_back(Narrow(__wargv[i]));
    return arguments;
}

// The program's message loop, until the window closes or the program ends.
int runMessages(TForm1& Form1) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (Form1.PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

int runWindow() {
    TForm1 Form1;
    Form1.Show();
    return runMessages(Form1);
}

// A start at log-on: ends at once, before any window, WinHTTP or the shell,
// unless a check is due.
int runInBackground() {
    SettingsRegistry settings;
    // Held from before the settings are read until the program ends.
    CheckLock lock;
    if (const auto why = TBackgroundCheck::WhyNotNow(settings, lock, SecondsSinceEpoch())) {
        WriteDiagnostic(*why);
        return 0;
    }
    TForm1 Form1;
    BackgroundRun run(Form1, settings);
    return run.Start(SecondsSinceEpoch()) ? runMessages(Form1) : 0;
}

// Prints --help's or --version's text; a text that could not be written is a
// failure, as it is for any program a script reads.
int answer(const std::string& text) {
    return WriteStandardText(STD_OUTPUT_HANDLE, text) ? 0 : 1;
}

int run(const TCommandLine& command) {
    switch (command.Mode) {
    case TRunMode::Help:
        return answer(UsageText(BuildSettings::kName, {}));
    case TRunMode::Version:
        return answer(VersionText(GetFileVersion(Narrow(ProgramFile()))));
    case TRunMode::Background:
        return runInBackground();
    case TRunMode::Check:
        return ConsoleCheck().Run(command.Address);
    case TRunMode::Window:
        break;
    }
    return runWindow();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    TCommandLine command;
    try {
        command = ParseCommandLine(programArguments(), {});
    } catch (const EUsageError& error) {
        AttachToParentConsole();
        WriteStandardText(STD_ERROR_HANDLE, UsageErrorText(BuildSettings::kName, error, {}));
        return ExitStatus::UsageError;
    }
    // Started from cmd or PowerShell, the lines go to its console.
    if (command.Mode != TRunMode::Window)
        AttachToParentConsole();
    try {
        const int status = run(command);
        // A download that ended with the window removes its temporary file
        // before the program ends, if its disk lets it soon.
        TDownloadSink::WaitForThreads(TDownloadSink::kEndWait);
        return status;
    } catch (const std::exception& error) {
        const std::string why = std::string("The program cannot go on: ") + error.what();
        WriteDiagnostic(why);
        if (command.Mode == TRunMode::Window)
            MessageBoxW(nullptr, Widen(why).c_str(), Widen(BuildSettings::kTitle).c_str(),
                        MB_OK | MB_ICONERROR);
        return 1;
    }
}
