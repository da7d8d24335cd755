// What reading a section costs in a file of the body limit's size, 1 MiB: an
// ordinary file of free text around a section with notes, and sections whose
// notes of a megabyte are made to cost: blank lines, all dropped; one line of
// blanks, trimmed from its end; blank lines between two lines of text, refused
// once they pass the line limit; and two-byte characters, refused once they
// pass the character limit. The notes are decoded whole, once: each of these
// should cost about what decoding a megabyte of UTF-8 does, a few
// milliseconds, and never grow faster than the notes do.
#include "convert/ConvertError.h"
#include "version/UpdateInfo.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t kBodyLimit = 1 << 20;

std::string withNotes(const std::string& notes) {
    return "[update]<ver>9.0.0.0</ver><date>01/01/2026</date><url>http://e/x</url><notes>" + notes +
           "</notes>[/update]\n";
}

std::string repeatedTo(std::string_view piece, std::size_t size) {
    std::string text;
    while (text.size() + piece.size() <= size)
        text += piece;
    return text;
}

void reads(benchmark::State& state, const std::string& file, bool refused) {
    static const TDateSettings settings{*TShortDateFormat::FromPattern("dd/MM/yyyy"), 2026};
    for (auto _ : state) {
        TUpdateInfo info;
        bool failed = false;
        try {
            benchmark::DoNotOptimize(ParseUpdateInfoText(file, "Update", settings, info));
        } catch (const EConvertError&) {
            failed = true;
        }
        if (failed != refused)
            state.SkipWithError("not the expected outcome");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void OrdinaryFile(benchmark::State& state) {
    static const std::string file = repeatedTo("free text of the publisher's\n", kBodyLimit - 256) +
                                    withNotes("\nFaster checks.\nFewer clicks.\n");
    reads(state, file, false);
}

void NotesOfBlankLines(benchmark::State& state) {
    static const std::string file = withNotes(repeatedTo("\r\n", kBodyLimit - 128));
    reads(state, file, false);
}

void NotesOfOneBlankLine(benchmark::State& state) {
    static const std::string file = withNotes("x" + repeatedTo(" ", kBodyLimit - 128) + "\n");
    reads(state, file, false);
}

void BlankLinesBetweenText(benchmark::State& state) {
    static const std::string file = withNotes("x" + repeatedTo("\n", kBodyLimit - 128) + "x");
    reads(state, file, true);
}

void TwoByteCharacters(benchmark::State& state) {
    static const std::string file = withNotes(repeatedTo("é", kBodyLimit - 128));
    reads(state, file, true);
}

BENCHMARK(OrdinaryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(NotesOfBlankLines)->Unit(benchmark::kMillisecond);
BENCHMARK(NotesOfOneBlankLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BlankLinesBetweenText)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoByteCharacters)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
