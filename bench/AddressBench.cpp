// What reading an address costs, typed or as a redirect's Location: an
// ordinary one; one of nearly 1 MiB in ordinary segments; and hostile ones of
// the same size, full of escaped dot segments, of dots, of "@", of escapes, of
// IPv4 numbers, of labels beyond ASCII that the system converts one by one.
// Each costs time linear in its length: about what the long ordinary one
// costs per byte, and a label beyond ASCII the system's conversion of it.
#include "address/AddressError.h"
#include "address/WebAddress.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr std::size_t kSize = (1 << 20) - 64;

std::string repeated(std::string_view before, std::string_view piece, std::string_view after) {
    std::string text(before);
    while (text.size() + piece.size() + after.size() <= kSize)
        text += piece;
    return text + std::string(after);
}

// Reads the text, refused or not, and counts its bytes.
void reads(benchmark::State& state, const std::string& text) {
    const TWebAddress base = ParseWebAddress("http://www.example.com/downloads/update.txt");
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(ResolveWebAddress(base, text));
        } catch (const EAddressError&) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void OrdinaryAddress(benchmark::State& state) {
    reads(state, "https://www.example.com/downloads/update-checker-2.1.0.15.tar.gz");
}

void LongOrdinaryAddress(benchmark::State& state) {
    reads(state, repeated("https://www.example.com/", "releases/", "setup.exe"));
}

void EscapedDotSegments(benchmark::State& state) {
    reads(state, repeated("http://h/", "a/%2e%2E/%2e%2e/", "x"));
}

void Dots(benchmark::State& state) {
    reads(state, repeated("http://h/", "./../.", "x"));
}

void AtSigns(benchmark::State& state) {
    reads(state, repeated("http://", "@:", "h/"));
}

void Escapes(benchmark::State& state) {
    reads(state, repeated("http://h/", "%zz%41%", "?%7e#%"));
}

void EscapedHost(benchmark::State& state) {
    reads(state, repeated("http://", "%41%2e", "h/"));
}

void IPv4Numbers(benchmark::State& state) {
    reads(state, repeated("http://", "0x7f.", "1/"));
}

void LeadingZeros(benchmark::State& state) {
    reads(state, repeated("http://", "0", "1/"));
}

void IPv6Host(benchmark::State& state) {
    reads(state, repeated("http://[", "0:", "1]/"));
}

void LabelsBeyondAscii(benchmark::State& state) {
    reads(state, repeated("http://", "\xC3\xBC.", "h/"));
}

} // namespace

BENCHMARK(OrdinaryAddress);
BENCHMARK(LongOrdinaryAddress);
BENCHMARK(EscapedDotSegments);
BENCHMARK(Dots);
BENCHMARK(AtSigns);
BENCHMARK(Escapes);
BENCHMARK(EscapedHost);
BENCHMARK(IPv4Numbers);
BENCHMARK(LeadingZeros);
BENCHMARK(IPv6Host);
BENCHMARK(LabelsBeyondAscii);
BENCHMARK_MAIN();
