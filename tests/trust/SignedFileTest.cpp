#include "trust/SignedFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Signs with the real minisign tool, in a folder of this test process's own.
class Minisign {
public:
    Minisign() : folder_(fs::temp_directory_path() / ("signedfile-" + std::to_string(getpid()))) {
        fs::create_directories(folder_);
        run("minisign -G -W -f -p key.pub -s key.key");
        std::istringstream pub(readFile(folder_ / "key.pub"));
        std::string comment;
        std::getline(pub, comment);
        std::getline(pub, publicKey_);
    }
    ~Minisign() { fs::remove_all(folder_); }

    const std::string& publicKey() const { return publicKey_; }

    // The file as a publisher serves it: the content, then its signature.
    std::string signedFile(const std::string& content) {
        std::ofstream(folder_ / "update.txt", std::ios::binary) << content;
        run("minisign -S -s key.key -m update.txt -x update.txt.minisig");
        return content + readFile(folder_ / "update.txt.minisig");
    }

private:
    void run(const std::string& command) const {
        const std::string line = "cd '" + folder_.string() + "' && " + command + " >/dev/null";
        if (std::system(line.c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    fs::path folder_;
    std::string publicKey_;
};

Minisign& minisign() {
    static Minisign tool;
    return tool;
}

TSignaturePolicy policy() {
    return {ParsePublicKeys(minisign().publicKey()).value(), "update.txt",
            std::time(nullptr), std::nullopt, 0};
}

TEST(VerifySignedFile, TakesTheBytesBeforeTheBlockAsTheyStand) {
    for (const std::string& content :
         {std::string("[update]<ver>1.0.0.0</ver>[/update]\n"),
          std::string("[update]<ver>1.0.0.0</ver>[/update] no final line break"),
          std::string("untrusted comment: looks like a block\r\n"), std::string()}) {
        const std::string file = minisign().signedFile(content);
        const TVerifiedFile verified = VerifySignedFile(file, policy());
        EXPECT_EQ(verified.Verdict, TSignatureVerdict::Verified) << content;
        EXPECT_EQ(verified.Content, content);
        EXPECT_TRUE(verified.Timestamp.has_value());
    }
}

TEST(VerifySignedFile, AllowsOnlyOneLineBreakAfterTheBlock) {
    std::string file = minisign().signedFile("[update][/update]\n");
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
    std::string file = minisign().signedFile("[update][/update]\n");
    file.erase(file.rfind("trusted comment:") - 1);
    EXPECT_EQ(VerifySignedFile(file, policy()).Verdict, TSignatureVerdict::NotValid);
}

TEST(VerifySignedFile, AcceptsTheTimestampAlreadyAccepted) {
    const std::string file = minisign().signedFile("[update][/update]\n");
    TSignaturePolicy again = policy();
    again.NewestAccepted = VerifySignedFile(file, again).Timestamp;
    EXPECT_EQ(VerifySignedFile(file, again).Verdict, TSignatureVerdict::Verified);
    *again.NewestAccepted += 1;
    EXPECT_EQ(VerifySignedFile(file, again).Verdict, TSignatureVerdict::Replayed);
}

TEST(ParsePublicKeys, ReadsBlankSeparatedKeysAndNothingElse) {
    const std::string key = minisign().publicKey();
    EXPECT_EQ(ParsePublicKeys("").value().size(), 0u);
    EXPECT_EQ(ParsePublicKeys(" " + key + "\t" + key + "\n").value().size(), 2u);
    EXPECT_FALSE(ParsePublicKeys(key + " RWQ").has_value());
    EXPECT_FALSE(ParsePublicKeys(key.substr(0, 55) + "=").has_value());
    // A signature is base64 too, but no key.
    const std::string file = minisign().signedFile("x");
    const std::size_t line = file.find('\n', file.find("untrusted comment:")) + 1;
    EXPECT_FALSE(ParsePublicKeys(file.substr(line, file.find('\n', line) - line)).has_value());
}

} // namespace
