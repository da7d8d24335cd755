#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The key id that signatures name, as the key pair has it.
using TKeyId = std::array<std::uint8_t, 8>;

// A publisher's minisign public key: the key id that signatures name, and the
// Ed25519 key itself.
struct TPublicKey {
    TKeyId KeyId;
    std::array<std::uint8_t, 32> Key;
};

// The key id as minisign shows it ("E5355638FBE7A28D"): the number its
// bytes make, least significant first, in hexadecimal digits without
// leading zeros.
std::string KeyIdText(const TKeyId& keyId);

// The key of a minisign public-key line ("RW..."); nothing when the line is not one.
std::optional<TPublicKey> ParsePublicKey(std::string_view line);

// The keys of a list separated by blanks, a line's end of Windows' (CR LF)
// among them; nothing when any of them is not a key.
std::optional<std::vector<TPublicKey>> ParsePublicKeys(std::string_view list);
