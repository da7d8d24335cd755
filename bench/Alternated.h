#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The cases of a benchmark, taking turns run after run rather than each in a
// block of its own, so that a machine that grows busier or quieter meanwhile
// weighs on each alike. Each run is one case once; the medians are printed,
// each beside the first case's.
struct TAlternatedCase {
    std::string Name;
    // One run; false when it did not give what it should.
    std::function<bool()> Run;
    std::vector<double> Seconds{};
};

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs every case `runs` times, in turns; false, with the failed case named
// on standard error, when a run fails.
inline bool RunAlternated(std::vector<TAlternatedCase>& cases, int runs) {
    for (int run = 0; run < runs; ++run)
        for (TAlternatedCase& each : cases) {
            const auto start = std::chrono::steady_clock::now();
            if (!each.Run()) {
                std::fprintf(stderr, "%s failed\n", each.Name.c_str());
                return false;
            }
            each.Seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    return true;
}

inline void PrintMedians(const std::vector<TAlternatedCase>& cases) {
    const double first = Median(cases.front().Seconds);
    for (const TAlternatedCase& each : cases) {
        const double median = Median(each.Seconds);
        std::printf("%-52s median %9.3f ms", each.Name.c_str(), median * 1e3);
        if (&each != &cases.front())
            std::printf("  %.2fx the first", median / first);
        std::printf("\n");
    }
}
