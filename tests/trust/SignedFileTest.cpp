#include "trust/SignedFile.h"

#include "tests/support/Minisign.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

// One key pair for the whole test process.
struct Publisher {
    Minisign minisign;
    std::string publicKey = minisign.makeKeys("key");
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
    for (const char* after : {"\n\n", "\nmore text\n", " ", "\r\n"})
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
