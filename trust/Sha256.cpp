#include "trust/Sha256.h"

// What every back end shares: the digest's written form.
std::string TSha256::HexDigest() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * std::tuple_size_v<TDigest>);
    for (const unsigned char byte : Digest()) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}
