// Hashing 256 MiB in memory, as a download is hashed: in pieces of 64 KiB
// through the program's SHA-256 (libcrypto on Linux, CNG on Windows) beside
// libsodium's crypto_hash_sha256, which the download used before, and on
// Linux OpenSSL's own one-shot EVP_Digest. The cases take turns, run after
// run, so that a machine that grows busier or quieter meanwhile weighs on each
// alike; the medians are printed, each beside the fastest.
#include "trust/Sha256.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#ifndef _WIN32
#include <openssl/evp.h>
#endif
#include <sodium.h>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBytes = std::size_t{256} << 20;
constexpr std::size_t kPiece = std::size_t{64} << 10;

struct TCase {
    const char* Name;
    std::function<std::string(const std::string&)> Hash;
    std::vector<double> Seconds{};
};

std::string Hex(const unsigned char* digest) {
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, digest, 32);
    return hex;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (sodium_init() < 0 || runs < 1)
        return 1;
    std::string bytes(kBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);

    std::vector<TCase> cases = {
        {"the program's SHA-256 (64 KiB pieces)",
         [](const std::string& data) {
             TSha256 hash;
             for (std::size_t at = 0; at < data.size(); at += kPiece)
                 hash.Update(std::string_view(data).substr(at, kPiece));
             return hash.HexDigest();
         }},
#ifndef _WIN32
        {"OpenSSL's EVP_Digest (one call)",
         [](const std::string& data) {
             unsigned char digest[32];
             unsigned int length = 0;
             EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
             return Hex(digest);
         }},
#endif
        {"libsodium's crypto_hash_sha256 (one call)",
         [](const std::string& data) {
             unsigned char digest[32];
             crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()),
                                data.size());
             return Hex(digest);
         }},
    };
    std::string expected;
    for (int run = 0; run < runs; ++run)
        for (TCase& each : cases) {
            const auto start = std::chrono::steady_clock::now();
            const std::string digest = each.Hash(bytes);
            each.Seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (expected.empty())
                expected = digest;
            if (digest != expected) {
                std::fprintf(stderr, "%s gave another hash\n", each.Name);
                return 1;
            }
        }
    double fastest = Median(cases[0].Seconds);
    for (const TCase& each : cases)
        fastest = std::min(fastest, Median(each.Seconds));
    for (const TCase& each : cases) {
        const double median = Median(each.Seconds);
        std::printf("%-48s median %7.3f s  %7.1f MB/s  %.2fx the fastest\n", each.Name, median,
                    kBytes / median / 1e6, median / fastest);
    }
}
