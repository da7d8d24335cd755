#include "trust/SignedFile.h"

#include "trust/Base64.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <sodium.h>

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::int64_t kDay = 24 * 60 * 60;

// The block's parts, as the file has them.
struct SignatureBlock {
    std::string_view content;   // the signed bytes: all before the block
    std::string_view signature; // base64: algorithm, key id, signature
    std::string_view trustedComment;
    std::string_view globalSignature; // base64
};

enum class BlockSearch { Found, Missing, Malformed };

// Gives what follows the last line break of `text` and leaves `text` before it.
// A line that passed through a Windows editor ends in CR LF: the CR is not
// part of the line.
std::string_view takeLastLine(std::string_view& text, TVerificationWork& work) {
    const std::size_t newline = text.rfind('\n');
    work.BytesScanned += newline == std::string_view::npos ? text.size() : text.size() - newline;
    std::string_view line = newline == std::string_view::npos ? text : text.substr(newline + 1);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(0, newline);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// The block is the file's last four lines, and it begins at the last
// "untrusted comment:" before its last three: content without a final line
// break may itself mention the comment, and is then still read whole. Each
// step looks at each byte at most once or twice.
BlockSearch findBlock(std::string_view file, SignatureBlock& block, TVerificationWork& work) {
    const std::size_t first = file.find(kUntrustedPrefix);
    work.BytesScanned += first == std::string_view::npos ? file.size() : first;
    if (first == std::string_view::npos)
        return BlockSearch::Missing;
    std::string_view rest = file;
    if (rest.ends_with('\n'))
        rest.remove_suffix(1);
    work.BytesScanned += rest.size();
    if (std::count(rest.begin(), rest.end(), '\n') < 3)
        return BlockSearch::Malformed;
    block.globalSignature = takeLastLine(rest, work);
    const std::string_view trusted = takeLastLine(rest, work);
    block.signature = takeLastLine(rest, work);
    const std::size_t lastBreak = rest.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    const std::size_t untrusted = rest.rfind(kUntrustedPrefix);
    work.BytesScanned +=
        (rest.size() - lineStart) +
        (untrusted == std::string_view::npos ? rest.size() : rest.size() - untrusted);
    if (untrusted == std::string_view::npos || untrusted < lineStart ||
        !trusted.starts_with(kTrustedPrefix))
        return BlockSearch::Malformed;
    block.content = file.substr(0, untrusted);
    block.trustedComment = trusted.substr(kTrustedPrefix.size());
    return BlockSearch::Found;
}

bool verify(const std::uint8_t* signature, const std::uint8_t* message, std::size_t size,
            const TPublicKey& key) {
    return crypto_sign_verify_detached(signature, message, size, key.Key.data()) == 0;
}

using Hash = std::array<std::uint8_t, crypto_generichash_BYTES_MAX>;

Hash hashOf(std::string_view content) {
    Hash hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                       nullptr, 0);
    return hash;
}

// Whether the block was made by one of the keys, over its content and its
// trusted comment. The key id and the global signature, which cost nothing
// like the content's size, are held against each key first: a block no key
// made costs no hash of the content, and the content is hashed once.
bool madeByOneOf(const SignatureBlock& block, const std::vector<TPublicKey>& keys,
                 TVerificationWork& work) {
    ++work.BlocksTried;
    // The algorithm ("ED": Ed25519 over BLAKE2b-512, prehashed), the key id, the signature.
    constexpr std::size_t kSignatureSize = 2 + 8 + crypto_sign_BYTES;
    const auto signature = DecodeBase64(block.signature, kSignatureSize);
    const auto global = DecodeBase64(block.globalSignature, crypto_sign_BYTES);
    if (!signature || !global || (*signature)[0] != 'E' || (*signature)[1] != 'D')
        return false;
    const std::uint8_t* keyId = signature->data() + 2;
    const std::uint8_t* signatureBytes = signature->data() + 10;

    // The global signature covers the signature and the trusted comment.
    std::vector<std::uint8_t> signedComment(signatureBytes, signatureBytes + crypto_sign_BYTES);
    signedComment.insert(signedComment.end(), block.trustedComment.begin(),
                         block.trustedComment.end());

    std::optional<Hash> hash;
    // A key id is only a hint: two keys may share one.
    for (const TPublicKey& key : keys) {
        if (!std::equal(key.KeyId.begin(), key.KeyId.end(), keyId) ||
            !verify(global->data(), signedComment.data(), signedComment.size(), key))
            continue;
        if (!hash) {
            hash = hashOf(block.content);
            work.BytesHashed += block.content.size();
        }
        if (verify(signatureBytes, hash->data(), hash->size(), key))
            return true;
    }
    return false;
}

// The value of a "name:value" field of the trusted comment, whose fields are
// separated by tabs.
std::optional<std::string_view> field(std::string_view comment, std::string_view name) {
    while (!comment.empty()) {
        const std::size_t tab = std::min(comment.find('\t'), comment.size());
        const std::string_view item = comment.substr(0, tab);
        if (item.size() > name.size() && item.starts_with(name) && item[name.size()] == ':')
            return item.substr(name.size() + 1);
        comment.remove_prefix(std::min(tab + 1, comment.size()));
    }
    return std::nullopt;
}

// What the signed trusted comment says of the file.
struct TrustedComment {
    std::string_view fileName;
    std::int64_t timestamp; // seconds since 1970
};

// Nothing unless the comment names the file and carries a plain number of
// seconds as its time: a signature that does not say which file it is for, or
// when it was made, could be replayed for any address at any time.
std::optional<TrustedComment> readTrustedComment(std::string_view comment) {
    const auto fileName = field(comment, "file");
    const auto text = field(comment, "timestamp");
    if (!fileName || !text)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0)
        return std::nullopt;
    return TrustedComment{*fileName, value};
}

} // namespace

const char* VerdictLine(TSignatureVerdict verdict) {
    switch (verdict) {
    case TSignatureVerdict::Verified:
        return "Signature Verified";
    case TSignatureVerdict::Missing:
        return "Signature Missing";
    case TSignatureVerdict::NotValid:
        return "Signature Not Valid";
    case TSignatureVerdict::ForAnotherFile:
        return "Signature For Another File";
    case TSignatureVerdict::Replayed:
        return "Signature Replayed";
    case TSignatureVerdict::Expired:
        return "Signature Expired";
    case TSignatureVerdict::FromTheFuture:
        return "Signature From The Future";
    }
    return "Signature Not Valid";
}

std::string_view ContentBeforeSignature(std::string_view file) {
    SignatureBlock block;
    TVerificationWork work;
    return findBlock(file, block, work) == BlockSearch::Found ? block.content : file;
}

TVerifiedFile VerifySignedFile(std::string_view file, const TSignaturePolicy& policy,
                               TVerificationWork* work) {
    TVerificationWork uncounted;
    TVerificationWork& done = work ? *work : uncounted;
    if (sodium_init() < 0)
        return {TSignatureVerdict::NotValid, {}, {}};
    SignatureBlock block;
    switch (findBlock(file, block, done)) {
    case BlockSearch::Missing:
        return {TSignatureVerdict::Missing, {}, {}};
    case BlockSearch::Malformed:
        return {TSignatureVerdict::NotValid, {}, {}};
    case BlockSearch::Found:
        break;
    }
    if (!madeByOneOf(block, policy.Keys, done))
        return {TSignatureVerdict::NotValid, {}, {}};

    const std::optional<TrustedComment> comment = readTrustedComment(block.trustedComment);
    if (!comment)
        return {TSignatureVerdict::NotValid, {}, {}};
    const std::int64_t signedAt = comment->timestamp;
    const auto fail = [signedAt](TSignatureVerdict verdict) {
        return TVerifiedFile{verdict, {}, signedAt};
    };
    if (comment->fileName != policy.FileName)
        return fail(TSignatureVerdict::ForAnotherFile);
    if (signedAt > policy.Now + kDay)
        return fail(TSignatureVerdict::FromTheFuture);
    if (policy.NewestAccepted && signedAt < *policy.NewestAccepted)
        return fail(TSignatureVerdict::Replayed);
    if (policy.MaxAgeDays > 0 && policy.Now - signedAt > std::int64_t{policy.MaxAgeDays} * kDay)
        return fail(TSignatureVerdict::Expired);
    return {TSignatureVerdict::Verified, block.content, signedAt,
            !policy.NewestAccepted || signedAt > *policy.NewestAccepted};
}
