// not-due-probe RUNS PROGRAM BASELINE — in a scratch configuration folder whose
// settings hold automatic checks on and a check made a moment ago, starts
// "PROGRAM --background" and BASELINE in turn, RUNS times each, and measures
// the time from starting each process to its end. Prints the median of each
// and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double runMilliseconds(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What the program says goes nowhere, as at log-in into the journal.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "not-due-probe: %s did not end with status 0\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: not-due-probe RUNS PROGRAM BASELINE\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("not-due-probe-" + std::to_string(getpid()));
    // The program's folder of settings bears its name, as its file does.
    const std::filesystem::path folder = config / std::filesystem::path(argv[2]).filename();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "settings.conf")
        << "automatic-checks = true\nlast-background-check = "
        << std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count()
        << "\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    std::vector<double> program;
    std::vector<double> baseline;
    for (int i = 0; i < runs; ++i) {
        program.push_back(runMilliseconds({argv[2], "--background"}));
        baseline.push_back(runMilliseconds({argv[3]}));
    }
    std::filesystem::remove_all(config);
    std::printf("%-40s %8.2f ms\n", "--background, not due", median(program));
    std::printf("%-40s %8.2f ms\n", "a program that reads one setting", median(baseline));
    std::printf("%-40s %8.2f (target at most 1.1)\n", "ratio", median(program) / median(baseline));
}
