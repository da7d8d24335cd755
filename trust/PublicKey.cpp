/*
 * Turns minisign public keys from base64 text into key id and key, one at a time or as a list in
 * which one bad entry rejects the whole, and writes key ids as text.
 */
#include "trust/PublicKey.h"

#include "trust/Base64.h"

#include <algorithm>

namespace {

// A public key is its algorithm ("Ed"), its key id and the key.
constexpr std::size_t kPublicKeySize = 2 + 8 + 32;

} // namespace

std::string KeyIdText(const TKeyId& keyId) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (auto byte = keyId.rbegin(); byte != keyId.rend(); ++byte) {
        text += kDigits[*byte >> 4];
        text += kDigits[*byte & 0xF];
    }
    // An id of zeros only has no other digit to find: npos is then capped at 15, the last of 16
    // digits, leaving "0".
    return text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
}

std::optional<TPublicKey> ParsePublicKey(std::string_view line) {
    const auto bytes = DecodeBase64(line, kPublicKeySize);
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return std::nullopt;
    TPublicKey key{};
    std::copy_n(bytes->begin() + 2, key.KeyId.size(), key.KeyId.begin());
    std::copy_n(bytes->begin() + 10, key.Key.size(), key.Key.begin());
    return key;
}

std::optional<std::vector<TPublicKey>> ParsePublicKeys(std::string_view list) {
    std::vector<TPublicKey> keys;
    while (true) {
        const std::size_t start = list.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos)
            return keys;
        list.remove_prefix(start);
        // The last key may have no blank after it; npos then becomes the length of what is left.
        const std::size_t end = std::min(list.find_first_of(" \t\r\n"), list.size());
        const auto key = ParsePublicKey(list.substr(0, end));
        if (!key)
            return std::nullopt;
        keys.push_back(*key);
        list.remove_prefix(end);
    }
}
