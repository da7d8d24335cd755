// startup_probe RUNS PROGRAM...
// Starts each program RUNS times, the programs alternated, and prints for each
// the median time from starting its process to its window being visible, and
// the median of its peak working set once shown and idle (what a program
// leaves until its window shows counts too).
#include "tests/support/windows/ProgramWindow.h"
#include "windows/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {

struct Start {
    double shownMs;
    double peakKiB;
};

bool startOnce(const std::wstring& program, Start& start) {
    const auto begun = std::chrono::steady_clock::now();
    const ProgramWindow started(program);
    start.shownMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    if (!started.window())
        return false;
    WaitForInputIdle(started.process(), 5000);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(started.process(), &memory, sizeof memory);
    start.peakKiB = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: startup_probe RUNS PROGRAM...\n", stderr);
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    const std::vector<std::wstring> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> shown(programs.size());
    std::vector<std::vector<double>> peak(programs.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            Start start{};
            if (!startOnce(programs[i], start)) {
                std::fprintf(stderr, "%s showed no window\n", Narrow(programs[i]).c_str());
                return 1;
            }
            shown[i].push_back(start.shownMs);
            peak[i].push_back(start.peakKiB);
        }
    std::printf("%-60s %12s %16s\n", "program", "shown (ms)", "peak WS (KiB)");
    for (std::size_t i = 0; i < programs.size(); ++i)
        std::printf("%-60s %12.1f %16.0f\n", Narrow(programs[i]).c_str(), median(shown[i]),
                    median(peak[i]));
    return 0;
}
