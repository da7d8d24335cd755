// Signed update-information files: verification reads any bytes without fault,
// and what it believes is a prefix of the file that carries a block. The seed
// corpus holds files signed with the key below, whose secret half was discarded.
#include "trust/SignedFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

const TSignaturePolicy kPolicy{
    ParsePublicKeys("RWRP8EMvzPSTcPqVAmcU+uFzsnf9AQZAVgUT90K3zqE64tq+r43POqbU").value(),
    "update.txt", 1'800'000'000, 1'700'000'000, 0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const TVerifiedFile verified = VerifySignedFile(file, kPolicy);
    if (verified.Verdict == TSignatureVerdict::Verified &&
        (!file.starts_with(verified.Content) || verified.Content.size() == file.size()))
        std::abort();
    if (verified.Verdict != TSignatureVerdict::Verified && !verified.Content.empty())
        std::abort();
    return 0;
}
