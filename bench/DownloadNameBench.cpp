// What a downloaded file's safe name costs to make from a segment of 1 MiB,
// far beyond any address the program reads (at most 255 bytes): an ordinary
// name, and names made of what the rules work hardest on: bytes of no UTF-8
// character, characters that show nothing, dots and blanks to trim, and a
// Windows device's name before blanks. Each should cost about what the first
// does: every byte is looked at a fixed number of times.
#include "check/DownloadName.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t kSize = 1 << 20;

std::string repeated(std::string_view piece, std::string_view end = ".exe") {
    std::string text;
    while (text.size() + piece.size() + end.size() <= kSize)
        text += piece;
    return text.append(end);
}

void names(benchmark::State& state, const std::string& segment) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SafeFileName(segment));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * segment.size()));
}

void OrdinaryName(benchmark::State& state) {
    static const std::string segment = repeated("update-checker-2.1.0.15-");
    names(state, segment);
}

void BytesOfNoCharacter(benchmark::State& state) {
    static const std::string segment = repeated("\xFF\xC3");
    names(state, segment);
}

void CharactersThatShowNothing(benchmark::State& state) {
    static const std::string segment = repeated("\xE2\x80\xAE\xE2\x80\x8B\xEF\xBB\xBF");
    names(state, segment);
}

void DotsAndBlanks(benchmark::State& state) {
    static const std::string segment = repeated(". ", "");
    names(state, segment);
}

void ADeviceBeforeBlanks(benchmark::State& state) {
    static const std::string segment = "con" + repeated(" ");
    names(state, segment);
}

BENCHMARK(OrdinaryName)->Unit(benchmark::kMillisecond);
BENCHMARK(BytesOfNoCharacter)->Unit(benchmark::kMillisecond);
BENCHMARK(CharactersThatShowNothing)->Unit(benchmark::kMillisecond);
BENCHMARK(DotsAndBlanks)->Unit(benchmark::kMillisecond);
BENCHMARK(ADeviceBeforeBlanks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
