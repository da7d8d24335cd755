/*
 * Feeds bytes into a libsodium SHA-256 state and takes digests from a copy, so more bytes can
 * follow a digest.
 */
#include "trust/Sha256.h"

#include <sodium.h>
#include <stdexcept>

TSha256::TSha256() : state_(std::make_unique<crypto_hash_sha256_state>()) {
    // A repeated call returns 1, which is no failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    crypto_hash_sha256_init(state_.get());
}

TSha256::~TSha256() = default;

void TSha256::Update(std::string_view bytes) {
    crypto_hash_sha256_update(state_.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
}

std::string TSha256::HexDigest() const {
    // Finishing consumes the state: a copy is finished.
    crypto_hash_sha256_state finished = *state_;
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&finished, hash);
    // Two digits for each of 32 bytes, and the closing null: 65.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}
