/*
 * Fits Qt's event loop to SocketLoop: a watch owns a notifier whose signal runs the caller's
 * function, and timers come from EventLoopTimer.
 */
#include "unix/net/EventLoopSockets.h"

#include "unix/net/EventLoopTimer.h"

#include <QSocketNotifier>

namespace {

class NotifierWatch : public SocketWatch {
public:
    NotifierWatch(int socket, QSocketNotifier::Type type, std::function<void()> ready)
        : notifier_(new QSocketNotifier(socket, type)) {
        // With the notifier as its own context, the connection and the stored call go when it
        // does.
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_,
                         [ready = std::move(ready)] { ready(); });
    }

    // The notifier may be the one whose signal is being delivered, so it is
    // retired rather than deleted on the spot.
    ~NotifierWatch() override {
        // Disabled at once, since deleteLater() leaves the notifier alive until the loop gets to
        // it, and it must not report for a watch that is gone.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
    }

private:
    QSocketNotifier* notifier_;
};

class QtSockets : public SocketLoop {
public:
    std::unique_ptr<SocketWatch> Watch(int socket, Direction direction,
                                       std::function<void()> ready) override {
        return std::make_unique<NotifierWatch>(
            socket, direction == Direction::Read ? QSocketNotifier::Read : QSocketNotifier::Write,
            std::move(ready));
    }

    std::unique_ptr<TTimer> NewTimer() override { return EventLoopTimer::New(); }
};

} // namespace

SocketLoop& EventLoopSockets() {
    static QtSockets sockets;
    return sockets;
}
