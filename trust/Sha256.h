#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

// SHA-256 of bytes that arrive in pieces, so that a file is hashed as it is
// written, never read again. The build picks the platform's own back end
// (trust/sha256/): OpenSSL's libcrypto on Linux, CNG on Windows, each of which
// runs on the processor's SHA instructions where it has them.
class TSha256 {
public:
    using TDigest = std::array<unsigned char, 32>;

    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(std::string_view bytes);
    // The hash of everything so far; more bytes may follow.
    TDigest Digest() const;
    // The same, as 64 lower-case hexadecimal digits.
    std::string HexDigest() const;

private:
    struct TState;
    std::unique_ptr<TState> state_;
};
