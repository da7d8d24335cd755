// update-checker-publish on Linux: the tool of publish/, fetching with the
// program's own engine (libcurl in a Qt event loop) and signing with the
// standard minisign, found on the PATH or named by MINISIGN.
#include "check/NMHTTP.h"
#include "publish/Tool.h"
#include "unix/net/CurlEngine.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/net/EventLoopWait.h"

#include <QCoreApplication>
#include <cstdlib>
#include <iostream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

std::string fetch(const std::string& address) {
    CurlEngine engine;
    EventLoopTimer timer;
    EventLoopWait wait;
    TNMHTTP http(engine, timer, wait);
    http.Get(address);
    return http.Body();
}

int runMinisign(const std::vector<std::string>& arguments) {
    const char* named = std::getenv("MINISIGN");
    std::string program = named && *named ? named : "minisign";
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    QCoreApplication application(argc, argv);
    return RunTool(arguments, {&fetch, &runMinisign}, std::cout, std::cerr);
}
