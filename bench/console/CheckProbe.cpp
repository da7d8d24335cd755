// check-probe RUNS PROGRAM FILE — serves FILE on loopback, and starts
// "PROGRAM --check --address URL" and "curl -s -o /dev/null URL" in turn,
// RUNS times each, measuring the time from starting each process to its end:
// a script's whole check, loading included, beside the curl command fetching
// the same file. Prints the median of each and their ratio. The check must
// find a newer version (status 100): FILE is one, signed for a build with keys.
#include "tests/support/ScriptedServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The time the process took, or a negative time when it did not end with `expected`.
double runMilliseconds(std::vector<std::string> arguments, int expected) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The log goes nowhere, as a script that only reads the status leaves it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                     WEXITSTATUS(status) == expected;
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!ran)
        std::fprintf(stderr, "check-probe: %s did not end with status %d\n", argv[0], expected);
    return ran ? elapsed : -1;
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: check-probe RUNS PROGRAM FILE\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::ifstream in(argv[3], std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    if (runs < 1 || file.empty())
        return 2;
    ScriptedServer server([&file](int socket, ScriptedServer&) {
        ScriptedServer::readRequest(socket);
        ScriptedServer::send(socket, ScriptedServer::response("200 OK", file));
    });
    const std::string url = server.url();
    // The record of accepted signatures in a scratch folder, not the user's.
    std::string config = (std::filesystem::temp_directory_path() / "check-probe-XXXXXX").string();
    if (!mkdtemp(config.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    std::vector<double> check;
    std::vector<double> curl;
    for (int i = 0; i < runs; ++i) {
        check.push_back(runMilliseconds({argv[2], "--check", "--address", url}, 100));
        curl.push_back(runMilliseconds({"curl", "-s", "-o", "/dev/null", url}, 0));
        if (check.back() < 0 || curl.back() < 0)
            break;
    }
    std::filesystem::remove_all(config);
    if (check.back() < 0 || curl.back() < 0)
        return 1;
    std::printf("%-40s %8.2f ms\n", "--check", median(check));
    std::printf("%-40s %8.2f ms\n", "curl -s -o /dev/null", median(curl));
    std::printf("%-40s %8.2f (target at most 1.3)\n", "ratio", median(check) / median(curl));
}
