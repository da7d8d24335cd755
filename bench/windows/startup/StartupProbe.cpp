// startup_probe RUNS PROGRAM...
// Starts each program RUNS times, the programs alternated, and prints for each
// the median time from starting its process to its window being visible, and
// the median of its peak working set once shown.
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

struct Search {
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK visibleWindow(HWND window, LPARAM found) {
    auto* search = reinterpret_cast<Search*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window))
        return TRUE;
    search->window = window;
    return FALSE;
}

struct Start {
    double shownMs;
    double peakKiB;
};

bool startOnce(const std::wstring& program, Start& start) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto begun = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return false;
    Search search{process.dwProcessId};
    while (!search.window && std::chrono::steady_clock::now() - begun < std::chrono::seconds(30)) {
        EnumWindows(&visibleWindow, reinterpret_cast<LPARAM>(&search));
        if (!search.window)
            Sleep(1);
    }
    start.shownMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    start.peakKiB = static_cast<double>(memory.PeakWorkingSetSize) / 1024;
    if (search.window)
        PostMessageW(search.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10'000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return search.window != nullptr;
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
