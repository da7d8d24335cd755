// startup-probe RUNS PROGRAM... — starts each program in turn, RUNS times, on
// the X display in DISPLAY; measures the time from starting the process to its
// window being mapped, and its peak resident memory shortly after, then ends
// it. Prints the median of each per program.
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Both numbers of one start: the time until its window was mapped, and its peak memory, or -1 when
// that could not be read.
struct Sample {
    double milliseconds;
    long peakKiB;
};

// The kernel keeps this high-water mark itself, so one late read still sees an earlier peak. After
// the label's six characters, stol skips the blanks and stops at the unit. Without such a line the
// result is -1.
long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    return -1;
}

// Any MapNotify ends the wait, whichever program's window it tells of. XPending does not block, so
// the deadline is still checked while no event comes; the short sleep between polls adds roughly
// its own length to the measured time at most.
bool waitForMap(Display* display, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

Sample run(Display* display, const std::string& program) {
    // Throws away events still queued, so that a window of the previous program cannot end this
    // wait at once.
    XSync(display, True);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    if (!waitForMap(display, start + std::chrono::seconds(20))) {
        std::fprintf(stderr, "%s showed no window\n", program.c_str());
        std::exit(1);
    }
    // Taken before the pause below, which must not count as start-up time.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Let it paint, then read its peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Read before the kill: an ended process no longer reports its memory.
    const long peak = peakResidentKiB(pid);
    kill(pid, SIGTERM);
    // Reaps the process, so that the next start does not overlap with this one.
    waitpid(pid, nullptr, 0);
    return {ms, peak};
}

// Sorts its own copy. Of an even number of values it takes the upper middle one: of four, the
// third.
template <typename T> T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // Asks for the root window's substructure events, which include the MapNotify that waitForMap
    // looks for.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    const int runs = std::atoi(argv[1]);
    // Keyed by the program's path, so a path given twice pools its samples.
    std::map<std::string, std::vector<Sample>> samples;
    for (int i = 0; i < runs; ++i)
        for (int p = 2; p < argc; ++p)
            samples[argv[p]].push_back(run(display, argv[p]));

    std::printf("%-60s %14s %16s\n", "program", "shown (ms)", "peak RSS (KiB)");
    for (int p = 2; p < argc; ++p) {
        const auto& s = samples[argv[p]];
        std::vector<double> times;
        std::vector<long> peaks;
        for (const Sample& sample : s) {
            times.push_back(sample.milliseconds);
            peaks.push_back(sample.peakKiB);
        }
        std::printf("%-60s %14.1f %16ld\n", argv[p], median(times), median(peaks));
    }
    XCloseDisplay(display);
}
