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

// Who made the block, as far as the policy's keys tell.
enum class Maker { OneOfTheKeys, Unreadable, Legacy, UnknownKey, NotMatching };

// Whether the block was made by one of the keys, over its content and its
// trusted comment; `keyId` is the one the block names, once it can be read.
// The key id and the global signature, which cost nothing like the content's
// size, are held against each key first: a block no key made costs no hash of
// the content, and the content is hashed once.
Maker makerOf(const SignatureBlock& block, const std::vector<TPublicKey>& keys,
              std::optional<TKeyId>& keyId, TVerificationWork& work) {
    ++work.BlocksTried;
    // The algorithm ("ED": Ed25519 over BLAKE2b-512, prehashed), the key id, the signature.
    constexpr std::size_t kSignatureSize = 2 + 8 + crypto_sign_BYTES;
    const auto signature = DecodeBase64(block.signature, kSignatureSize);
    const auto global = DecodeBase64(block.globalSignature, crypto_sign_BYTES);
    if (!signature || !global || (*signature)[0] != 'E')
        return Maker::Unreadable;
    // "Ed" signs the content itself, which a verifier must hold whole.
    if ((*signature)[1] == 'd')
        return Maker::Legacy;
    if ((*signature)[1] != 'D')
        return Maker::Unreadable;
    keyId.emplace();
    std::copy_n(signature->data() + 2, keyId->size(), keyId->begin());
    const std::uint8_t* signatureBytes = signature->data() + 10;

    // The global signature covers the signature and the trusted comment.
    std::vector<std::uint8_t> signedComment(signatureBytes, signatureBytes + crypto_sign_BYTES);
    signedComment.insert(signedComment.end(), block.trustedComment.begin(),
                         block.trustedComment.end());

    std::optional<Hash> hash;
    bool named = false;
    // A key id is only a hint: two keys may share one.
    for (const TPublicKey& key : keys) {
        if (key.KeyId != *keyId)
            continue;
        named = true;
        if (!verify(global->data(), signedComment.data(), signedComment.size(), key))
            continue;
        if (!hash) {
            hash = hashOf(block.content);
            work.BytesHashed += block.content.size();
        }
        if (verify(signatureBytes, hash->data(), hash->size(), key))
            return Maker::OneOfTheKeys;
    }
    return named ? Maker::NotMatching : Maker::UnknownKey;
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

// A name as standard error may show it, whatever the file holds: printable
// ASCII as it is, every other byte as \xNN, at most kShownBytes of it.
std::string shown(std::string_view name) {
    constexpr std::size_t kShownBytes = 100;
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "'";
    for (const char c : name.substr(0, kShownBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '\'') {
            text += c;
            continue;
        }
        text += "\\x";
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text + (name.size() > kShownBytes ? "'..." : "'");
}

// A span of time in the largest whole unit it fills: "3 days", "1 hour".
std::string span(std::int64_t seconds) {
    const struct {
        std::int64_t size;
        const char* name;
    } units[] = {{kDay, "day"}, {60 * 60, "hour"}, {60, "minute"}, {1, "second"}};
    for (const auto& unit : units) {
        const std::int64_t count = seconds / unit.size;
        if (count > 0 || unit.size == 1)
            return std::to_string(count) + " " + unit.name + (count == 1 ? "" : "s");
    }
    return {};
}

TVerifiedFile refused(TSignatureVerdict verdict, std::string why,
                      std::optional<std::int64_t> signedAt = std::nullopt) {
    TVerifiedFile file;
    file.Verdict = verdict;
    file.Timestamp = signedAt;
    file.Why = std::move(why);
    return file;
}

// The key ids as minisign prints them: "E5355638FBE7A28D", "any of A, B".
std::string keyIdsOf(const std::vector<TPublicKey>& keys) {
    if (keys.empty())
        return "no key";
    std::string text = keys.size() == 1 ? "" : "any of ";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i == 0 ? "" : ", ") + KeyIdText(keys[i].KeyId);
    return text;
}

// Why no key of the policy's made the block: the key id it names beside
// theirs, so that a publisher sees which key pair signed it.
std::string whyNotMade(Maker maker, const std::optional<TKeyId>& keyId,
                       const std::vector<TPublicKey>& keys) {
    switch (maker) {
    case Maker::OneOfTheKeys:
        break;
    case Maker::Unreadable:
        return "the signature cannot be read";
    case Maker::Legacy:
        return "the signature is of minisign's legacy kind, which signs the content itself: "
               "only prehashed signatures are read";
    case Maker::UnknownKey:
        return "the signature was made with the key " + KeyIdText(*keyId) + ", not with " +
               keyIdsOf(keys);
    case Maker::NotMatching:
        return "the file's content or its trusted comment changed after the key " +
               KeyIdText(*keyId) + " signed it";
    }
    return {};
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
    using enum TSignatureVerdict;
    TVerificationWork uncounted;
    TVerificationWork& done = work ? *work : uncounted;
    if (sodium_init() < 0)
        return refused(NotValid, "the library that verifies signatures could not start");
    SignatureBlock block;
    switch (findBlock(file, block, done)) {
    case BlockSearch::Missing:
        return refused(Missing, "the file is not signed: it ends in no signature block");
    case BlockSearch::Malformed:
        return refused(NotValid, "the signature block the file ends in cannot be read");
    case BlockSearch::Found:
        break;
    }
    std::optional<TKeyId> keyId;
    if (const Maker maker = makerOf(block, policy.Keys, keyId, done); maker != Maker::OneOfTheKeys)
        return refused(NotValid, whyNotMade(maker, keyId, policy.Keys));

    const std::optional<TrustedComment> comment = readTrustedComment(block.trustedComment);
    if (!comment)
        return refused(NotValid, "the signature's trusted comment does not give the file's name "
                                 "and the time of signing");
    const std::int64_t signedAt = comment->timestamp;
    if (comment->fileName != policy.FileName)
        return refused(ForAnotherFile,
                       "it was signed for " + shown(comment->fileName) + ", not for " +
                           shown(policy.FileName) + ", the file fetched",
                       signedAt);
    if (signedAt > policy.Now + kDay)
        return refused(FromTheFuture,
                       "it was signed " + span(signedAt - policy.Now) +
                           " ahead of this computer's clock; a day ahead is the most believed",
                       signedAt);
    if (policy.NewestAccepted && signedAt < *policy.NewestAccepted)
        return refused(Replayed,
                       "it was signed " + span(*policy.NewestAccepted - signedAt) +
                           " before a signature already accepted from this address: an older "
                           "file served again",
                       signedAt);
    if (policy.MaxAgeDays > 0 && policy.Now - signedAt > std::int64_t{policy.MaxAgeDays} * kDay)
        return refused(Expired,
                       "it was signed " + span(policy.Now - signedAt) + " ago, longer than the " +
                           span(std::int64_t{policy.MaxAgeDays} * kDay) + " believed",
                       signedAt);
    TVerifiedFile verified;
    verified.Verdict = Verified;
    verified.Content = block.content;
    verified.Timestamp = signedAt;
    verified.NewerThanAccepted = !policy.NewestAccepted || signedAt > *policy.NewestAccepted;
    return verified;
}
