// Preloaded into a program built by the project's scripts: when the program
// enters its event loop, its window is built and shown. This presses "Check
// Version" first when SHOW_PROBE_CHECK is set, then prints the desktop file
// name the program gave (desktopFileName=name), the text of every field of the
// window (name=text) and every line of the log (log:line), and ends the program.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>

int QApplication::exec() {
    std::printf("desktopFileName=%s\n", qPrintable(QGuiApplication::desktopFileName()));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* check = window->findChild<QPushButton*>("Button1");
        if (check && qEnvironmentVariableIsSet("SHOW_PROBE_CHECK"))
            check->click();
        for (const QLineEdit* field : window->findChildren<QLineEdit*>())
            std::printf("%s=%s\n", qPrintable(field->objectName()), qPrintable(field->text()));
        for (const QPlainTextEdit* log : window->findChildren<QPlainTextEdit*>())
            for (const QString& line : log->toPlainText().split('\n'))
                std::printf("log:%s\n", qPrintable(line));
    }
    return 0;
}
