// Reading the user's settings, ordinary and hostile: each value is found in one
// pass over the text, in time linear in its size, and no file larger than
// 64 KiB is read, so that the worst a file can do is cost that pass over 64 KiB
// of the lines that cost most each: here, three reads and a change.
#include "background/SettingsFile.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

class TextSettings : public TSettingsFile {
public:
    explicit TextSettings(std::string text) : text_(std::move(text)) {}

private:
    std::string Read() const override { return text_; }
    void Update(const std::function<std::string(const std::string&)>& change) override {
        text_ = change(text_);
    }
    void Warn(const std::string&) const override {}

    std::string text_;
};

constexpr std::size_t kLargest = 64 * 1024;

std::string repeatedTo(const std::string& line) {
    std::string text;
    while (text.size() + line.size() <= kLargest)
        text += line;
    return text;
}

void ReadAll(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        TextSettings settings(text);
        benchmark::DoNotOptimize(settings.AutomaticChecks());
        benchmark::DoNotOptimize(settings.LastBackgroundCheck());
        benchmark::DoNotOptimize(settings.SkippedVersion());
        settings.SetLastBackgroundCheck(1780000000);
    }
}

BENCHMARK_CAPTURE(ReadAll, ordinary,
                  std::string("automatic-checks = true\nlast-background-check = 1780000000\n"
                              "skipped-version = 2.1.0.15\n"));
BENCHMARK_CAPTURE(ReadAll, the largest file of one setting again and again,
                  repeatedTo("skipped-version = 2.1.0.15\n"));
BENCHMARK_CAPTURE(ReadAll, the largest file of empty names, repeatedTo("=\n"));
BENCHMARK_CAPTURE(ReadAll, the largest file of one line, std::string(kLargest, '='));

} // namespace

BENCHMARK_MAIN();
