/*
 * Computes a SHA-256 through Windows CNG. The constructor opens the algorithm and starts a hash,
 * Update feeds that hash, and Digest finishes a duplicate of it, so more bytes may follow a
 * digest. TState owns both handles and releases them with the object; a status that Check finds to
 * be a failure becomes a std::runtime_error.
 */
#include "trust/Sha256.h"

#include <limits>
#include <stdexcept>
#include <windows.h>
// After windows.h, whose types it uses.
#include <bcrypt.h>

namespace {

struct TAlgorithmClose {
    void operator()(BCRYPT_ALG_HANDLE algorithm) const {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};
struct THashDestroy {
    void operator()(BCRYPT_HASH_HANDLE hash) const { BCryptDestroyHash(hash); }
};
using TAlgorithm = std::unique_ptr<void, TAlgorithmClose>;
using THash = std::unique_ptr<void, THashDestroy>;

void Check(NTSTATUS status, const char* what) {
    if (!BCRYPT_SUCCESS(status))
        throw std::runtime_error(what);
}

} // namespace

// Windows keeps the hash object's memory itself (no buffer passed), as it
// allows since Windows 7.
struct TSha256::TState {
    // Declared before Hash, so destroyed after it: the hash goes before the provider it was
    // created from.
    TAlgorithm Algorithm;
    THash Hash;
};

TSha256::TSha256() : state_(std::make_unique<TState>()) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    Check(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
          "CNG has no SHA-256");
    // Owned before the next call, so that a throw there still closes the provider.
    state_->Algorithm.reset(algorithm);
    BCRYPT_HASH_HANDLE hash = nullptr;
    Check(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0),
          "CNG cannot start a SHA-256");
    state_->Hash.reset(hash);
}

TSha256::~TSha256() = default;

void TSha256::Update(std::string_view bytes) {
    // CNG takes a 32-bit length: larger pieces go in parts.
    constexpr std::size_t kMost = std::numeric_limits<ULONG>::max();
    // An empty view makes no call. With a 64-bit size, 5 GiB goes as 4294967295 bytes, then
    // 1073741825.
    while (!bytes.empty()) {
        const std::string_view part = bytes.substr(0, kMost);
        Check(BCryptHashData(state_->Hash.get(),
                             reinterpret_cast<PUCHAR>(const_cast<char*>(part.data())),
                             static_cast<ULONG>(part.size()), 0),
              "CNG cannot hash");
        bytes.remove_prefix(part.size());
    }
}

TSha256::TDigest TSha256::Digest() const {
    // Finishing consumes the hash: a copy is finished.
    BCRYPT_HASH_HANDLE copy = nullptr;
    Check(BCryptDuplicateHash(state_->Hash.get(), &copy, nullptr, 0, 0),
          "CNG cannot copy a SHA-256");
    // Owned from here, so the copy is destroyed even when finishing it throws.
    const THash finished(copy);
    TDigest digest{};
    Check(BCryptFinishHash(finished.get(), digest.data(), static_cast<ULONG>(digest.size()), 0),
          "CNG cannot finish a SHA-256");
    return digest;
}
