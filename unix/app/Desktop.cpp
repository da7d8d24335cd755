#include "DesktopModule.h"
#include "background/BackgroundCheck.h"
#include "check/BuildSettings.h"
#include "check/DownloadSink.h"
#include "convert/DateTime.h"
#include "unix/console/ConsoleCheck.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/notify/DesktopNotifier.h"
#include "unix/session/SettingsFile.h"
#include "unix/ui/FormInBackground.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

void sayNoDesktop() {
    std::fprintf(stderr,
                 "%s needs a graphical desktop: start it from one, or point it at one with "
                 "DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)\n",
                 BuildSettings::kName);
}

// A platform chosen by hand (offscreen, vnc, ...) needs no display.
bool platformChosen(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

bool hasDisplay(int argc, char** argv) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return platformChosen(argc, argv);
}

// Qt ends the process with an abort and a core dump when its platform cannot
// start. Its own message says why; the display hint follows only when Qt said
// that the display could not be reached, not when, say, a plugin is missing.
QtMessageHandler qtHandler = nullptr;
bool displayUnreachable = false;

void onStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        if (displayUnreachable)
            sayNoDesktop();
        std::_Exit(1);
    }
    if (message.contains("could not connect to display") ||
        message.contains("Failed to create wl_display"))
        displayUnreachable = true;
    qtHandler(type, context, message);
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// The application of a window, or nothing when there is no display to show one.
std::optional<int> withWindowApplication(int& argc, char** argv, const auto& run) {
    if (!hasDisplay(argc, argv)) {
        sayNoDesktop();
        return std::nullopt;
    }
    qtHandler = qInstallMessageHandler(onStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    // Desktops match the program's windows to its entry by this name.
    QGuiApplication::setDesktopFileName(BuildSettings::kAppId);
    return run(application);
}

int runWindow(int argc, char** argv) {
    const char* program = argv[0];
    return withWindowApplication(argc, argv,
                                 [&](QApplication& application) {
                                     // Qt has taken its own options: none may be left.
                                     try {
                                         ParseCommandLine(argumentsOf(argc, argv));
                                     } catch (const EUsageError& error) {
                                         std::fputs(UsageErrorText(program, error).c_str(), stderr);
                                         return ExitStatus::UsageError;
                                     }
                                     TForm1 Form1;
                                     Form1.show();
                                     return application.exec();
                                 })
        .value_or(1);
}

// At log-in, once the entry found the check due.
int runInBackground(int argc, char** argv) {
    SettingsFile settings;
    return withWindowApplication(argc, argv,
                                 [&](QApplication& application) {
                                     TForm1 Form1;
                                     FormInBackground window(Form1);
                                     DesktopNotifier notifier;
                                     EventLoopTimer timer;
                                     TBackgroundCheck check(settings, window, notifier, timer);
                                     return check.Run(SecondsSinceEpoch()) ? application.exec() : 0;
                                 })
        .value_or(1);
}

// For scripts: a core application, which needs no display.
int runCheck(int argc, char** argv, const std::optional<std::string>& address) {
    QCoreApplication application(argc, argv);
    ConsoleCheck check;
    return check.Run(address);
}

int runMode(int argc, char** argv, const TCommandLine& command) {
    try {
        switch (command.Mode) {
        case TRunMode::Background:
            return runInBackground(argc, argv);
        case TRunMode::Check:
            return runCheck(argc, argv, command.Address);
        case TRunMode::Window:
            break;
        }
        return runWindow(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s cannot go on: %s\n", BuildSettings::kName, error.what());
        return 1;
    }
}

} // namespace

int RunDesktop(int argc, char** argv, const TCommandLine& command) {
    const int status = runMode(argc, argv, command);
    // A download that ended with the window removes its temporary file before
    // the program ends, if its disk lets it soon.
    TDownloadSink::WaitForThreads(TDownloadSink::kEndWait);
    return status;
}
