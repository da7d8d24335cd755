#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The release tests/support/make-signed-release.sh published on the tests'
// nginx: its update-information file is at /signed/update.txt.
namespace signedrelease {

// The publisher's public key, the RW... line.
inline std::string PublicKey() {
    std::ifstream in(std::string(SIGNED_RELEASE_KEYS) + "/publisher.pub");
    std::string comment, key;
    std::getline(in, comment);
    std::getline(in, key);
    return key;
}

// The release's bytes, as the server has them.
inline std::string Bytes() {
    std::ifstream in(std::string(WEB_ROOT) + "/signed/release.bin", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace signedrelease
