#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>

// Ends the application's event loop with status 1 if it still runs after the
// time, so a test waiting in it fails instead of hanging. It belongs to the test
// that makes it and is cancelled when that test ends.
class ExitGuard {
public:
    explicit ExitGuard(std::chrono::milliseconds time) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        timer_.start(time);
    }

private:
    QTimer timer_;
};

// Closes every message box that opens while it lives, after noting what it
// showed, so a test that opens one goes on whatever its assertions do.
class MessageBoxCloser {
public:
    struct Shown {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QWidget* parent;
    };

    MessageBoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.append(
                    {box->windowTitle(), box->text(), box->standardButtons(), box->parentWidget()});
                box->accept();
            }
        });
        timer_.start(std::chrono::milliseconds(10));
    }

    QList<Shown> shown;

private:
    QTimer timer_;
};
