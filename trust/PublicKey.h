#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A publisher's minisign public key: the key id that signatures name, and the
// Ed25519 key itself.
struct TPublicKey {
    std::array<std::uint8_t, 8> KeyId;
    std::array<std::uint8_t, 32> Key;
};

// The key of a minisign public-key line ("RW..."); nothing when the line is not one.
std::optional<TPublicKey> ParsePublicKey(std::string_view line);

// The keys of a list separated by blanks; nothing when any of them is not a key.
std::optional<std::vector<TPublicKey>> ParsePublicKeys(std::string_view list);
