#include "trust/SignedFile.h"

#include "tests/support/Minisign.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

// One key pair for the whole test process.
struct Publisher {
    Minisign minisign;
    std::string publicKey = minisign.makeKeys("key");
    std::string otherKey = minisign.makeKeys("other");
};

Publisher& publisher() {
    static Publisher one;
    return one;
}

const std::string& publicKey() {
    return publisher().publicKey;
}

std::string signedFile(const std::string& content) {
    return publisher().minisign.sign("key", content);
}

TSignaturePolicy policy() {
    return {ParsePublicKeys(publicKey()).value(), "update.txt", std::time(nullptr), std::nullopt,
            0};
}

// The file signed with a trusted comment of the publisher's own.
std::string signedWithComment(const std::string& content, const std::string& comment) {
    return publisher().minisign.sign("key", content, {"-t", comment});
}

// The block's lines ended by CR LF, the content left as it was.
std::string withCrLfBlock(const std::string& file) {
    const std::size_t block = file.rfind("untrusted comment:");
    std::string result = file.substr(0, block);
    for (const char c : file.substr(block))
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

// The other key's Ed25519 key under the publisher's key id.
TPublicKey impostorWithTheSameId() {
    TPublicKey impostor = ParsePublicKey(publisher().otherKey).value();
    impostor.KeyId = ParsePublicKey(publicKey()).value().KeyId;
    return impostor;
}

struct SignatureCase {
    const char* name;
    std::string file;
    std::vector<TPublicKey> keys;
    TSignatureVerdict verdict;
};

TEST(VerifySignedFile, HoldsEachSignatureToItsKeysAndTrustedComment) {
    const std::string content = "[update]<ver>2.0.0.0</ver>[/update]\n";
    const std::string now = std::to_string(std::time(nullptr));
    const std::vector<TPublicKey> keys = ParsePublicKeys(publicKey()).value();
    const TPublicKey impostor = impostorWithTheSameId();
    using enum TSignatureVerdict;
    const SignatureCase cases[] = {
        {"minisign's default comment", signedFile(content), keys, Verified},
        {"a comment of the publisher's own with both fields",
         signedWithComment(content, "release 2.0\ttimestamp:" + now + "\tfile:update.txt"), keys,
         Verified},
        {"timestamp:12a", signedWithComment(content, "timestamp:12a\tfile:update.txt"), keys,
         NotValid},
        {"timestamp:", signedWithComment(content, "timestamp:\tfile:update.txt"), keys, NotValid},
        {"timestamp:-5", signedWithComment(content, "timestamp:-5\tfile:update.txt"), keys,
         NotValid},
        {"timestamp:+5", signedWithComment(content, "timestamp:+5\tfile:update.txt"), keys,
         NotValid},
        {"a timestamp of 2^70",
         signedWithComment(content, "timestamp:1180591620717411303424\tfile:update.txt"), keys,
         NotValid},
        {"filename:update.txt",
         signedWithComment(content, "timestamp:" + now + "\tfilename:update.txt"), keys, NotValid},
        {"file:update.txt.bak",
         signedWithComment(content, "timestamp:" + now + "\tfile:update.txt.bak"), keys,
         ForAnotherFile},
        {"no file:", signedWithComment(content, "timestamp:" + now), keys, NotValid},
        {"no timestamp:", signedWithComment(content, "file:update.txt"), keys, NotValid},
        {"a CR LF block", withCrLfBlock(signedFile(content)), keys, Verified},
        {"a CR LF block without its final line break",
         withCrLfBlock(signedFile(content))
             .substr(0, withCrLfBlock(signedFile(content)).size() - 1),
         keys, Verified},
        {"the block's words inside content without a final line break",
         signedFile("[update][/update] untrusted comment: in the text"), keys, Verified},
        {"the block's words twice inside content",
         signedFile("untrusted comment: untrusted comment:"), keys, Verified},
        {"two keys sharing an id, the signer second",
         signedFile(content),
         {impostor, keys[0]},
         Verified},
        {"two keys sharing an id, the signer first",
         signedFile(content),
         {keys[0], impostor},
         Verified},
        {"only the key that shares the signer's id", signedFile(content), {impostor}, NotValid},
    };
    for (const SignatureCase& row : cases) {
        TSignaturePolicy policy = ::policy();
        policy.Keys = row.keys;
        const TVerifiedFile verified = VerifySignedFile(row.file, policy);
        EXPECT_EQ(verified.Verdict, row.verdict) << row.name;
        if (row.verdict == Verified) {
            EXPECT_EQ(verified.Content, row.file.substr(0, row.file.rfind("untrusted comment:")))
                << row.name;
        }
    }
}

TEST(VerifySignedFile, TakesTheBytesBeforeTheBlockAsTheyStand) {
    for (const std::string& content :
         {std::string("[update]<ver>1.0.0.0</ver>[/update]\n"),
          std::string("[update]<ver>1.0.0.0</ver>[/update] no final line break"),
          std::string("untrusted comment: looks like a block\r\n"), std::string()}) {
        const std::string file = signedFile(content);
        const TVerifiedFile verified = VerifySignedFile(file, policy());
        EXPECT_EQ(verified.Verdict, TSignatureVerdict::Verified) << content;
        EXPECT_EQ(verified.Content, content);
        EXPECT_TRUE(verified.Timestamp.has_value());
    }
}

TEST(VerifySignedFile, AllowsOnlyOneLineBreakAfterTheBlock) {
    std::string file = signedFile("[update][/update]\n");
    ASSERT_TRUE(file.ends_with('\n'));
    file.pop_back();
    EXPECT_EQ(VerifySignedFile(file, policy()).Verdict, TSignatureVerdict::Verified);
    for (const char* after : {"\n\n", "\nmore text\n", " ", "\r\r\n"})
        EXPECT_EQ(VerifySignedFile(file + after, policy()).Verdict, TSignatureVerdict::NotValid)
            << after;
}

TEST(VerifySignedFile, TellsAMissingBlockFromABrokenOne) {
    EXPECT_EQ(VerifySignedFile("[update][/update]\n", policy()).Verdict,
              TSignatureVerdict::Missing);
    std::string file = signedFile("[update][/update]\n");
    file.erase(file.rfind("trusted comment:") - 1);
    EXPECT_EQ(VerifySignedFile(file, policy()).Verdict, TSignatureVerdict::NotValid);
}

TEST(VerifySignedFile, AcceptsTheTimestampAlreadyAccepted) {
    const std::string file = signedFile("[update][/update]\n");
    TSignaturePolicy again = policy();
    again.NewestAccepted = VerifySignedFile(file, again).Timestamp;
    EXPECT_EQ(VerifySignedFile(file, again).Verdict, TSignatureVerdict::Verified);
    *again.NewestAccepted += 1;
    EXPECT_EQ(VerifySignedFile(file, again).Verdict, TSignatureVerdict::Replayed);
}

TEST(ParsePublicKeys, ReadsBlankSeparatedKeysAndNothingElse) {
    const std::string key = publicKey();
    EXPECT_EQ(ParsePublicKeys("").value().size(), 0u);
    EXPECT_EQ(ParsePublicKeys(" " + key + "\t" + key + "\n").value().size(), 2u);
    EXPECT_FALSE(ParsePublicKeys(key + " RWQ").has_value());
    EXPECT_FALSE(ParsePublicKeys(key.substr(0, 55) + "=").has_value());
    // A signature is base64 too, but no key.
    const std::string file = signedFile("x");
    const std::size_t line = file.find('\n', file.find("untrusted comment:")) + 1;
    EXPECT_FALSE(ParsePublicKeys(file.substr(line, file.find('\n', line) - line)).has_value());
}

} // namespace
