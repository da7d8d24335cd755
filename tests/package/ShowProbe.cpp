// Preloaded into a program built by the project's scripts: when the program
// enters its event loop, its window is built and shown. This presses "Check
// Version" first when SHOW_PROBE_CHECK is set (with SHOW_PROBE_WINDOW_SHOT=
// FILE.png, the window is saved there after the check), ticks the box of
// automatic checks when SHOW_PROBE_TICK is set, and then presses the download
// button when SHOW_PROBE_DOWNLOAD is set, waiting up to a minute for the
// download to end (with SHOW_PROBE_PROGRESS_SHOT=FILE.png, the progress window
// is saved there as the download goes); files the program opens are named
// (opened=url), never opened. Then it prints the desktop file name the program
// gave (desktopFileName=name), the text of every field of the window
// (name=text) and every line of the log (log:line), and ends the program.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <cstdio>

namespace {

// Takes the desktop's place for the files the program opens.
class OpenedFiles : public QObject {
    Q_OBJECT

public slots:
    void open(const QUrl& url) { std::printf("opened=%s\n", qPrintable(url.toString())); }
};

QString lastLine(const QPlainTextEdit* log) {
    return log->toPlainText().split('\n').last();
}

void download(QWidget* window) {
    auto* log = window->findChild<QPlainTextEdit*>();
    auto* button = window->findChild<QToolButton*>("SpeedButton1");
    if (!log || !button)
        return;
    static OpenedFiles opened;
    QDesktopServices::setUrlHandler("file", &opened, "open");
    button->click();
    const QString shot = qEnvironmentVariable("SHOW_PROBE_PROGRESS_SHOT");
    bool saved = shot.isEmpty();
    QElapsedTimer clock;
    clock.start();
    while (!lastLine(log).startsWith("Download ") && !lastLine(log).startsWith("File:") &&
           clock.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        auto* progress = window->findChild<QProgressDialog*>("DownloadProgress");
        if (!saved && progress && progress->isVisible() && progress->value() > 100)
            saved = progress->grab().save(shot);
    }
    QDesktopServices::unsetUrlHandler("file");
}

} // namespace

int QApplication::exec() {
    std::printf("desktopFileName=%s\n", qPrintable(QGuiApplication::desktopFileName()));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* check = window->findChild<QPushButton*>("Button1");
        if (!check)
            continue;
        if (qEnvironmentVariableIsSet("SHOW_PROBE_CHECK"))
            check->click();
        if (const QString shot = qEnvironmentVariable("SHOW_PROBE_WINDOW_SHOT"); !shot.isEmpty())
            window->grab().save(shot);
        if (auto* box = window->findChild<QCheckBox*>("CheckBox1");
            box && qEnvironmentVariableIsSet("SHOW_PROBE_TICK"))
            box->click();
        if (qEnvironmentVariableIsSet("SHOW_PROBE_DOWNLOAD"))
            download(window);
        for (const QLineEdit* field : window->findChildren<QLineEdit*>())
            std::printf("%s=%s\n", qPrintable(field->objectName()), qPrintable(field->text()));
        for (const QPlainTextEdit* log : window->findChildren<QPlainTextEdit*>())
            for (const QString& line : log->toPlainText().split('\n'))
                std::printf("log:%s\n", qPrintable(line));
    }
    return 0;
}

#include "ShowProbe.moc"
