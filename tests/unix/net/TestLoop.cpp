/*
 * Hands the tests one loop and the wait that runs it: the poll loop if Choose saw --loop=poll,
 * else the event loop's pair, so Choose has to run before either is asked for.
 */
#include "TestLoop.h"

#include "unix/loop/PollLoop.h"
#include "unix/loop/PollWait.h"
#include "unix/net/EventLoopSockets.h"
#include "unix/net/EventLoopWait.h"

#include <memory>
#include <string_view>

namespace {

struct Poll {
    // Declared first, as the wait is built on it.
    PollLoop loop;
    PollWait wait{loop};
};

std::unique_ptr<Poll>& poll() {
    static std::unique_ptr<Poll> chosen;
    return chosen;
}

} // namespace

void testloop::Choose(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--loop=poll")
            poll() = std::make_unique<Poll>();
}

SocketLoop& testloop::Sockets() {
    if (poll())
        return poll()->loop;
    return EventLoopSockets();
}

TTransferWait& testloop::Wait() {
    if (poll())
        return poll()->wait;
    static EventLoopWait wait;
    return wait;
}
