#pragma once

#include "trust/PublicKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An update-information file may carry the publisher's signature: the four
// lines of a minisign signature file appended to it (untrusted comment,
// signature, trusted comment, global signature). The block begins at the last
// "untrusted comment:" before its last three lines, and the signed content is
// the exact bytes before it; only a final line break may follow the block. The
// block's lines may end in CR LF, as a signature file that passed through a
// Windows editor does.

// What a check may believe of a file, and why not.
enum class TSignatureVerdict {
    Verified,
    Missing,        // no signature block
    NotValid,       // a malformed block, a legacy signature, an unknown key, altered bytes,
                    // a trusted comment without the file's name or the time of signing
    ForAnotherFile, // the trusted comment names another file
    Replayed,       // older than a signature already accepted from the same address
    Expired,        // older than the age limit
    FromTheFuture,  // more than a day ahead of the clock
};

// What the check knows beside the file.
struct TSignaturePolicy {
    std::vector<TPublicKey> Keys;
    // The last path segment of the address the file was asked for.
    std::string FileName;
    // Seconds since 1970, now and of the newest signature accepted from this address.
    std::int64_t Now = 0;
    std::optional<std::int64_t> NewestAccepted;
    // 0: no limit.
    int MaxAgeDays = 0;
};

struct TVerifiedFile {
    TSignatureVerdict Verdict = TSignatureVerdict::Missing;
    // The signed bytes, a view of the file; empty unless verified.
    std::string_view Content;
    // When it was signed, as the trusted comment says.
    std::optional<std::int64_t> Timestamp;
    // Verified, and newer than the newest signature accepted from the address:
    // a time worth keeping.
    bool NewerThanAccepted = false;
    // Why the file is not believed, in words, for standard error and the
    // publisher's tool: "it was signed for 'other.txt', not for 'update.txt',
    // the file fetched", ... Empty when verified. Names and text the file
    // brings are shown with each byte beyond printable ASCII escaped, and cut
    // short.
    std::string Why;
};

// What a verification cost, counted as it goes: the bound its cost is held to
// whatever the file, and which no load of the machine changes.
struct TVerificationWork {
    // Places in the file the search for the block looked at, each search
    // counted on its own.
    std::size_t BytesScanned = 0;
    // Bytes of content hashed.
    std::size_t BytesHashed = 0;
    // Places where a block was taken to begin and its signature checked.
    std::size_t BlocksTried = 0;
};

// The line a check logs for the verdict: "Signature Verified", ...
const char* VerdictLine(TSignatureVerdict verdict);

// The bytes before the signature block the file ends with, whoever made it;
// the whole file when it ends with none. A publisher signs, and signs again,
// these bytes.
std::string_view ContentBeforeSignature(std::string_view file);

// Verifies a prehashed minisign signature (Ed25519 over the file's BLAKE2b-512
// hash) and its trusted comment with the policy's keys, then holds the trusted
// comment's file name and timestamp against the policy. Linear in the file's
// size: a few scans of it, one hash of the content, and for each key that names
// the signature's key id two Ed25519 verifications. Adds what it did to `work`
// when given one.
TVerifiedFile VerifySignedFile(std::string_view file, const TSignaturePolicy& policy,
                               TVerificationWork* work = nullptr);
