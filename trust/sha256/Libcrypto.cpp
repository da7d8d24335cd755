/*
 * Computes a SHA-256 through OpenSSL's EVP interface: one context in TState takes the bytes of
 * each Update, and Digest finishes a copy, which leaves the running context open to more. A call
 * that fails throws std::runtime_error.
 */
#include "trust/Sha256.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace {

struct TContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using TContext = std::unique_ptr<EVP_MD_CTX, TContextFree>;

// Never returns null: a failed allocation throws, so callers use the result unchecked.
TContext NewContext() {
    TContext context(EVP_MD_CTX_new());
    if (!context)
        throw std::runtime_error("libcrypto has no memory for a SHA-256 context");
    return context;
}

} // namespace

struct TSha256::TState {
    TContext Context = NewContext();
};

TSha256::TSha256() : state_(std::make_unique<TState>()) {
    if (EVP_DigestInit_ex(state_->Context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("libcrypto cannot start a SHA-256");
}

TSha256::~TSha256() = default;

void TSha256::Update(std::string_view bytes) {
    if (EVP_DigestUpdate(state_->Context.get(), bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("libcrypto cannot hash");
}

TSha256::TDigest TSha256::Digest() const {
    // Finishing consumes the context: a copy is finished.
    const TContext finished = NewContext();
    TDigest digest{};
    unsigned int length = 0;
    // The conditions stop at the first failure, so a context that was not copied is never
    // finished. The length reported must also equal the digest's size.
    if (EVP_MD_CTX_copy_ex(finished.get(), state_->Context.get()) != 1 ||
        EVP_DigestFinal_ex(finished.get(), digest.data(), &length) != 1 || length != digest.size())
        throw std::runtime_error("libcrypto cannot finish a SHA-256");
    return digest;
}
