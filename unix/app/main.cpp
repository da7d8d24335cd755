#include "check/BuildSettings.h"
#include "unix/ui/Unit1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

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

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay(argc, argv)) {
        sayNoDesktop();
        return 1;
    }
    qtHandler = qInstallMessageHandler(onStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    // Desktops match the program's windows to its entry by this name.
    QGuiApplication::setDesktopFileName(BuildSettings::kAppId);
    try {
        TForm1 Form1;
        Form1.show();
        return application.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s cannot go on: %s\n", BuildSettings::kName, error.what());
        return 1;
    }
}
