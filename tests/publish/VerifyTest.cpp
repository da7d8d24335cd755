#include "check/HTTPError.h"
#include "publish/Files.h"
#include "publish/Tool.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// The files tests/publish/MakePublishFiles.cmake signed with the real minisign.
std::string signedFile(const std::string& name) {
    return std::string(PUBLISH_FILES) + "/" + name;
}

// Gives the second line of the .pub file, below its comment: for "c\nRW\n", line is 2 and the next
// line end is at 4, so two characters are taken. A file that cannot be read gives an empty key,
// since npos + 1 wraps to 0, and the failure then shows in the test's expectations.
std::string publicKey(const std::string& keys) {
    const std::string text = ReadFile(PathOf(signedFile(keys + ".pub"))).value_or("");
    const std::size_t line = text.find('\n') + 1;
    return text.substr(line, text.find('\n', line) - line);
}

struct Reading {
    int status;
    std::string out;
    std::string err;
};

// The tool run as a publisher runs it, its fetches answered by `fetch`.
Reading verify(std::vector<std::string> arguments,
               std::function<std::string(const std::string&)> fetch = {}) {
    arguments.insert(arguments.begin(), "verify");
    std::ostringstream out;
    std::ostringstream err;
    // The second service, which would run minisign, stays empty. The fetch is empty too unless a
    // test gives one, as the tests of local files need none.
    const int status = RunTool(arguments, {std::move(fetch), {}}, out, err);
    return {status, out.str(), err.str()};
}

// Each file read as a program built with the publisher's key reads it from
// https://www.example.com/update.txt: believed or not, and the line that says why.
TEST(Verify, ReadsAsAProgramBuiltWithTheKeyReads) {
    // Each row checks one piece of the output, so complete.txt comes twice. old.txt also does,
    // with and without an age limit, to show that the limit alone turns it away.
    const struct {
        const char* file;
        std::vector<std::string> options;
        int status;
        const char* says;
    } cases[] = {
        {"complete.txt", {}, 0, "believed: yes"},
        {"complete.txt",
         {},
         0,
         "  SHA-256:9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
        {"unsigned.txt", {}, 1, "signature: Signature Missing"},
        {"other-key.txt", {}, 1, "signature: Signature Not Valid"},
        {"another-file.txt", {}, 1, "signature: Signature For Another File"},
        {"from-the-future.txt", {}, 1, "signature: Signature From The Future"},
        {"old.txt", {"--max-age-days", "30"}, 1, "signature: Signature Expired"},
        {"old.txt", {}, 0, "believed: yes"},
        {"no-section.txt", {}, 1, "section: the file has no section [update]"},
        {"long-address.txt", {}, 1, "address: 256 characters long"},
        {"not-a-day.txt", {}, 1, "section: '2026-02-30' is not a valid date"},
        {"regional-date.txt", {}, 1, "is not written yyyy-MM-dd"},
        {"no-hash.txt", {}, 0, "release file: no <sha256> and <size>"},
        {"short-hash.txt", {}, 1, "is not a SHA-256 of 64 hexadecimal digits"},
        {"complete.txt", {"--section", "Other"}, 1, "the file has no section [other]"},
        {"notes.txt",
         {},
         0,
         "  URL:https://www.example.com/downloads/setup-2.1.0.15.exe\n"
         "  Notes:Faster checks.\n"
         "      Fewer clicks.\n"},
        {"changed-notes.txt", {}, 1, "signature: Signature Not Valid"},
        {"long-notes.txt", {}, 1, "section: the release notes are longer than 20 lines"},
    };
    for (const auto& row : cases) {
        // The address supplies the name the signature is checked against: complete.txt is believed
        // although its local name is not update.txt.
        std::vector<std::string> arguments{signedFile(row.file), "--public-key",
                                           publicKey("publisher"), "--address",
                                           "https://www.example.com/update.txt"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Reading reading = verify(arguments);
        EXPECT_EQ(reading.status, row.status) << row.file << "\n" << reading.out << reading.err;
        EXPECT_NE(reading.out.find(row.says), std::string::npos) << row.file << "\n" << reading.out;
    }
}

TEST(Verify, FetchesAnAddressAsTheProgramDoes) {
    const std::string file = ReadFile(PathOf(signedFile("complete.txt"))).value();
    std::string asked;
    const Reading reading =
        verify({"https://www.example.com/update.txt", "--public-key", publicKey("publisher")},
               [&](const std::string& address) {
                   // Kept to show that the tool asks for the address exactly as it was given.
                   asked = address;
                   return file;
               });
    EXPECT_EQ(reading.status, 0) << reading.out << reading.err;
    EXPECT_EQ(asked, "https://www.example.com/update.txt");
    // The file's name comes from the address it was fetched from.
    EXPECT_NE(reading.out.find("file name: update.txt"), std::string::npos);
}

// A server that fails is the check's failure, said in one line.
TEST(Verify, SaysWhyAFetchFailed) {
    const Reading reading =
        verify({"http://127.0.0.1:9/update.txt", "--public-key", publicKey("publisher")},
               [](const std::string&) -> std::string {
                   // Thrown in place of a real connection; RunTool has to turn it into a status
                   // and a message, or it would escape into the test.
                   throw EHTTPError(THTTPFailure::ConnectFailed, "connection refused");
               });
    EXPECT_EQ(reading.status, 1);
    // The whole text is compared, so an extra line would fail here.
    EXPECT_EQ(reading.err, "update-checker-publish: fetching http://127.0.0.1:9/update.txt "
                           "failed: connection refused\n");
}

// The public key the programs were built with, never a secret key.
TEST(Verify, TakesOnlyAPublicKey) {
    const std::string secret = ReadFile(PathOf(signedFile("publisher.key"))).value();
    // Takes what lies between the first and last line ends: in "c\nKEY\n" they are at 1 and 5, so
    // 5 - 1 - 1 = 3 characters.
    const std::string secretLine =
        secret.substr(secret.find('\n') + 1, secret.rfind('\n') - secret.find('\n') - 1);
    const Reading reading = verify({signedFile("complete.txt"), "--public-key", secretLine});
    EXPECT_EQ(reading.status, 1);
    EXPECT_NE(reading.err.find("is not a minisign public key"), std::string::npos);
    // Leaving the key out gives 2, apart from the 1 of a key that is refused.
    EXPECT_EQ(verify({signedFile("complete.txt")}).status, 2);
}

} // namespace
