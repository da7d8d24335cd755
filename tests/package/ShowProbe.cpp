// Preloaded into the program unpacked from its package: when the program enters
// its event loop, its window is built and shown, so this prints the text of
// every field of the window (name=text, one a line) and ends the program.
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

int QApplication::exec() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (const QLineEdit* field : window->findChildren<QLineEdit*>())
            std::printf("%s=%s\n", qPrintable(field->objectName()), qPrintable(field->text()));
    return 0;
}
