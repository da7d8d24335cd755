// update-checker-publish on Linux: the tool of publish/, fetching and
// downloading with the program's own engine (libcurl in a Qt event loop) and
// signing with the standard minisign, found on the PATH or named by MINISIGN.
#include "check/NMHTTP.h"
#include "publish/Tool.h"
#include "unix/net/CurlEngine.h"
#include "unix/net/EventLoopSockets.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/net/EventLoopWait.h"
#include "unix/net/EventLoopWake.h"

#include <QCoreApplication>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

// Set when the user ended minisign with Ctrl+C: the tool then ends as
// interrupted too, once it has removed what it made.
bool interrupted = false;

TFetched fetch(const std::string& address) {
    CurlEngine engine(EventLoopSockets());
    EventLoopTimer timer;
    EventLoopWait wait;
    TNMHTTP http(engine, timer, wait);
    http.Get(address);
    return {http.Status(), http.Body()};
}

TReleaseDownload download(const TWebAddress& address, const TReleaseFile& expected) {
    CurlEngine engine(EventLoopSockets());
    EventLoopTimer timer;
    EventLoopTimer diskTimer;
    EventLoopWait wait;
    return DownloadRelease(address, expected, engine, timer, diskTimer, &EventLoopWake::New, wait);
}

// Ctrl+C at minisign's password prompt reaches minisign and the tool, which
// waits for minisign to end, as system() does, and minisign starts with the
// signals' default actions.
class SignalsForMinisign {
public:
    SignalsForMinisign() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &oldInterrupt_);
        sigaction(SIGQUIT, &ignore, &oldQuit_);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGQUIT);
        posix_spawnattr_init(&attributes_);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
        // minisign hides the password as it is typed; ended at once, it
        // cannot show the terminal's echo again.
        terminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &settings_) == 0;
    }
    ~SignalsForMinisign() {
        posix_spawnattr_destroy(&attributes_);
        sigaction(SIGINT, &oldInterrupt_, nullptr);
        sigaction(SIGQUIT, &oldQuit_, nullptr);
    }
    SignalsForMinisign(const SignalsForMinisign&) = delete;
    SignalsForMinisign& operator=(const SignalsForMinisign&) = delete;

    const posix_spawnattr_t* attributes() const { return &attributes_; }
    void restoreTerminal() const {
        if (terminal_)
            tcsetattr(STDIN_FILENO, TCSANOW, &settings_);
    }

private:
    struct sigaction oldInterrupt_ {};
    struct sigaction oldQuit_ {};
    posix_spawnattr_t attributes_{};
    termios settings_{};
    bool terminal_ = false;
};

int runMinisign(const std::vector<std::string>& arguments) {
    const char* named = std::getenv("MINISIGN");
    std::string program = named && *named ? named : "minisign";
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const SignalsForMinisign forMinisign;
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, forMinisign.attributes(), argv.data(),
                     environ) != 0)
        return kMinisignNotStarted;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return kMinisignNotStarted;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    forMinisign.restoreTerminal();
    if (WTERMSIG(status) == SIGINT) {
        interrupted = true;
        return kMinisignInterrupted;
    }
    // As a shell gives the status of a program a signal ended.
    return 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QCoreApplication application(argc, argv);
    const int status = RunTool(arguments, {&fetch, &download, &runMinisign}, std::cout, std::cerr);
    if (interrupted) {
        // So that a script running the tool stops too, as it would had the
        // tool ended at once.
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
    }
    return status;
}
