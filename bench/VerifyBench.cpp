// What a signature costs to verify in a file of the body limit's size, 1 MiB:
// an ordinary one; one whose last line, without a final line break, is full of
// the block's words, each of which could begin the block; and that line under
// the publisher's real block of another file, as anyone on the path of an http
// address could serve it. The last two should cost about what the first does.
#include "tests/support/Minisign.h"
#include "trust/SignedFile.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <string>

namespace {

constexpr std::size_t kBodyLimit = 1 << 20;
constexpr std::string_view kBlockWords = "untrusted comment:";
constexpr std::string_view kSection =
    "[update]<ver>9.0.0.0</ver><date>2026-01-01</date><url>http://e/x</url>[/update]\n";
// Room for minisign's block within the limit.
constexpr std::size_t kContentSize = kBodyLimit - 512;

std::string repeatedTo(std::string_view piece, std::size_t size) {
    std::string text(kSection);
    while (text.size() + piece.size() <= size)
        text += piece;
    return text;
}

struct Files {
    Minisign minisign;
    TSignaturePolicy policy{ParsePublicKeys(minisign.makeKeys("publisher")).value(), "update.txt",
                            std::time(nullptr), std::nullopt, 0};
    std::string plain =
        minisign.sign("publisher", repeatedTo("free text of the publisher's\n", kContentSize));
    std::string words = minisign.sign("publisher", repeatedTo(kBlockWords, kContentSize));
    std::string replayed =
        words.substr(0, words.rfind(kBlockWords)) + plain.substr(plain.rfind(kBlockWords));
};

const Files& files() {
    static const Files made;
    return made;
}

void verifies(benchmark::State& state, const std::string& file, TSignatureVerdict expected) {
    for (auto _ : state)
        if (VerifySignedFile(file, files().policy).Verdict != expected)
            state.SkipWithError("not the expected verdict");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void OrdinaryFile(benchmark::State& state) {
    verifies(state, files().plain, TSignatureVerdict::Verified);
}

void LastLineFullOfTheBlocksWords(benchmark::State& state) {
    verifies(state, files().words, TSignatureVerdict::Verified);
}

void ThatLineUnderAnotherFilesBlock(benchmark::State& state) {
    verifies(state, files().replayed, TSignatureVerdict::NotValid);
}

BENCHMARK(OrdinaryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LastLineFullOfTheBlocksWords)->Unit(benchmark::kMillisecond);
BENCHMARK(ThatLineUnderAnotherFilesBlock)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
