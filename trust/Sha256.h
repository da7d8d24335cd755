#pragma once

#include <memory>
#include <string>
#include <string_view>

struct crypto_hash_sha256_state;

// SHA-256 of bytes that arrive in pieces (libsodium's), so that a file is
// hashed as it is written, never read again.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Update(std::string_view bytes);
    // The hash of everything so far, as 64 lower-case hexadecimal digits.
    std::string HexDigest() const;

private:
    std::unique_ptr<crypto_hash_sha256_state> state_;
};
