#include "DesktopModule.h"
#include "background/BackgroundCheck.h"
#include "check/BuildSettings.h"
#include "check/DownloadSink.h"
#include "convert/DateTime.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/notify/DesktopNotifier.h"
#include "unix/session/SettingsFile.h"
#include "unix/ui/FormInBackground.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// Where no display is named, Qt could only say that its platform plugins did
// not start; this says what to do instead. Where one is named but cannot be
// used, Qt's own message says why.
bool displayNamed(const TCommandLine& command) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    // A platform chosen by hand (offscreen, vnc, ...) needs no display.
    return command.Platform.has_value();
}

// Qt ends the process with an abort and a core dump when its platform cannot
// start; its message is printed instead, and the program ends with status 1.
QtMessageHandler qtHandler = nullptr;

void onStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::_Exit(1);
    }
    qtHandler(type, context, message);
}

// The application of a window, or nothing when there is no display to show one.
std::optional<int> withWindowApplication(int& argc, char** argv, const TCommandLine& command,
                                         const auto& run) {
    if (!displayNamed(command)) {
        std::fprintf(stderr,
                     "%s needs a graphical desktop: start it from one, or point it at one with "
                     "DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)\n",
                     BuildSettings::kName);
        return std::nullopt;
    }
    qtHandler = qInstallMessageHandler(onStartMessage);
    // Qt takes its -platform from the arguments, which the entry has read.
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    // Desktops match the program's windows to its entry by this name.
    QGuiApplication::setDesktopFileName(BuildSettings::kAppId);
    return run(application);
}

int runWindow(int argc, char** argv, const TCommandLine& command) {
    return withWindowApplication(argc, argv, command,
                                 [&](QApplication& application) {
                                     TForm1 Form1;
                                     Form1.show();
                                     return application.exec();
                                 })
        .value_or(1);
}

// At log-in, once the entry found the check due.
int runInBackground(int argc, char** argv, const TCommandLine& command) {
    SettingsFile settings;
    return withWindowApplication(argc, argv, command,
                                 [&](QApplication& application) {
                                     TForm1 Form1;
                                     FormInBackground window(Form1);
                                     DesktopNotifier notifier;
                                     EventLoopTimer timer;
                                     TBackgroundCheck check(settings, Form1, window, notifier,
                                                            timer);
                                     return check.Run(SecondsSinceEpoch()) ? application.exec() : 0;
                                 })
        .value_or(1);
}

int runMode(int argc, char** argv, const TCommandLine& command) {
    try {
        switch (command.Mode) {
        case TRunMode::Background:
            return runInBackground(argc, argv, command);
        case TRunMode::Window:
        // The entry answers these itself, or runs the check in the console's
        // module.
        case TRunMode::Check:
        case TRunMode::Help:
        case TRunMode::Version:
            break;
        }
        return runWindow(argc, argv, command);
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
