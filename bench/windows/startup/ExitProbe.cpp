// exit_probe RUNS COMMAND...
// Runs each command line RUNS times, the commands alternated, and prints for
// each the median and the shortest time from starting its process to its end,
// and its last exit status: on a machine that others share, the shortest is
// the one least disturbed. The commands' standard handles are the null device, as a
// program Windows starts at log-on has none to write to.
#include "windows/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The time the command took, in milliseconds, or a negative one when it did
// not start or end within 30 s.
double runOnce(std::wstring command, HANDLE null, DWORD& status) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
    PROCESS_INFORMATION process{};
    const auto begun = std::chrono::steady_clock::now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    const bool ended = WaitForSingleObject(process.hProcess, 30'000) == WAIT_OBJECT_0;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    GetExitCodeProcess(process.hProcess, &status);
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ended ? ms : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: exit_probe RUNS COMMAND...\n", stderr);
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const std::vector<std::wstring> commands(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(commands.size());
    std::vector<DWORD> statuses(commands.size());
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE null =
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const double ms = runOnce(commands[i], null, statuses[i]);
            if (ms < 0) {
                std::fprintf(stderr, "%s did not run to its end\n", Narrow(commands[i]).c_str());
                return 1;
            }
            times[i].push_back(ms);
        }
    std::printf("%-72s %12s %12s %8s\n", "command", "median (ms)", "fastest (ms)", "status");
    for (std::size_t i = 0; i < commands.size(); ++i)
        std::printf("%-72s %12.1f %12.1f %8lu\n", Narrow(commands[i]).c_str(), median(times[i]),
                    *std::min_element(times[i].begin(), times[i].end()), statuses[i]);
    return 0;
}
