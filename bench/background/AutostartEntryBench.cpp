// Reading an entry of the autostart folder, ordinary and hostile: the entry is
// read in one pass, in time linear in its size, and no entry larger than
// 64 KiB is read; here, what each kind of line costs over the largest entry.
#include "background/AutostartEntry.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t kLargest = 64 * 1024;
const std::string kProgram = "/home/user/bin/update-checker";

std::string repeatedTo(std::string text, const std::string& line) {
    while (text.size() + line.size() <= kLargest)
        text += line;
    return text;
}

// A group of many keys, then as many groups as fit: a reader that went over
// the keys of a group again for each later group costs their product.
std::string keysThenGroups() {
    std::string text = "[Desktop Entry]\n";
    for (int key = 0; text.size() < kLargest / 2; ++key)
        text += "K" + std::to_string(key) + "=\n";
    for (int group = 0;; ++group) {
        const std::string line = "[" + std::to_string(group) + "]\n";
        if (text.size() + line.size() > kLargest)
            return text;
        text += line;
    }
}

void StateOf(benchmark::State& state, const std::string& entry) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AutostartEntryStateOf(entry, kProgram, "GNOME"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entry.size()));
}

BENCHMARK_CAPTURE(StateOf, the programs own, AutostartEntryText(kProgram));
BENCHMARK_CAPTURE(StateOf, the largest entry of comments,
                  repeatedTo(AutostartEntryText(kProgram), "# a comment\n"));
BENCHMARK_CAPTURE(StateOf, the largest entry of escapes,
                  repeatedTo("[Desktop Entry]\nExec=", "\\s\\n\\t\\\\") + "\n");
BENCHMARK_CAPTURE(StateOf, the largest entry of one line, std::string(kLargest, '#'));
BENCHMARK_CAPTURE(StateOf, the largest entry of keys then groups, keysThenGroups());

} // namespace

BENCHMARK_MAIN();
