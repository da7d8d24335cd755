#include "ui/Unit1.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kNeedsDesktop[] =
    "update-checker needs a graphical desktop: start it from one, or point it at one with "
    "DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)\n";

bool hasDisplay() {
    // A platform chosen by hand (offscreen, vnc, ...) needs no display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

// Qt ends the process with an abort and a core dump when the display it was
// pointed at cannot be reached; say what is wrong and exit instead.
QtMessageHandler qtHandler = nullptr;
void onStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fputs(kNeedsDesktop, stderr);
        std::_Exit(1);
    }
    qtHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fputs(kNeedsDesktop, stderr);
        return 1;
    }
    qtHandler = qInstallMessageHandler(onStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    QGuiApplication::setDesktopFileName("update-checker");
    TForm1 Form1;
    Form1.show();
    return application.exec();
}
