#include "check/HTTPError.h"
#include "publish/Files.h"
#include "publish/Tool.h"
#include "tests/publish/ToolFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The files tests/publish/MakePublishFiles.cmake signed with the real minisign.
std::string signedFile(const std::string& name) {
    return std::string(PUBLISH_FILES) + "/" + name;
}

// Returns the second line of the .pub file, the key without its comment. For "comment\nRW\n" the
// line starts at 8 and the next newline is at 10, so two characters are taken. A file that cannot
// be read gives an empty key, because npos + 1 wraps to 0.
std::string publicKey(const std::string& keys) {
    const std::string text = ReadFile(PathOf(signedFile(keys + ".pub"))).value_or("");
    const std::size_t line = text.find('\n') + 1;
    return text.substr(line, text.find('\n', line) - line);
}

// The key id, as minisign's own comment in the .pub file shows it.
std::string keyId(const std::string& keys) {
    const std::string text = ReadFile(PathOf(signedFile(keys + ".pub"))).value_or("");
    const std::string before = "minisign public key ";
    // The id runs from behind these 20 characters to the end of the line. The phrase has to be
    // there: if the file could not be read, npos + 20 wraps to 19, past the end of the empty text,
    // and substr throws std::out_of_range.
    const std::size_t start = text.find(before) + before.size();
    return text.substr(start, text.find('\n') - start);
}

// The two streams are kept apart because a verdict belongs on standard output and an error of the
// tool on standard error.
struct Reading {
    int status;
    std::string out;
    std::string err;
};

// The tool run as a publisher runs it, its fetches answered by `fetch` and
// its downloads by `download`.
Reading
verify(std::vector<std::string> arguments, std::function<TFetched(const std::string&)> fetch = {},
       std::function<TReleaseDownload(const TWebAddress&, const TReleaseFile&)> download = {}) {
    arguments.insert(arguments.begin(), "verify");
    std::ostringstream out;
    std::ostringstream err;
    // The third service, which runs minisign when signing, stays empty. A test that gives no fetch
    // or download leaves those empty too, so it must use a local file and do without --download.
    const int status = RunTool(arguments, {std::move(fetch), std::move(download), {}}, out, err);
    return {status, out.str(), err.str()};
}

// Each file read as a program built with the publisher's key reads it from
// https://www.example.com/update.txt: believed or not, and the line that says why.
TEST(Verify, ReadsAsAProgramBuiltWithTheKeyReads) {
    // A row's text may stand anywhere in the output, so one file can have several rows, each
    // looking at another line. The other-key.txt row with two keys in one argument expects three
    // ids: the loop below already gives the publisher's key once, and a further --public-key adds
    // to it instead of replacing it. old.txt has two rows to show that age counts against a file
    // only when --max-age-days is given.
    const struct {
        const char* file;
        std::vector<std::string> options;
        int status;
        std::string says;
    } cases[] = {
        {"complete.txt", {}, 0, "believed: yes"},
        {"complete.txt",
         {},
         0,
         "  SHA-256:9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"},
        {"unsigned.txt", {}, 1, "signature: Signature Missing\nwhy: the file is not signed"},
        {"other-key.txt", {}, 1, "signature: Signature Not Valid"},
        {"other-key.txt",
         {},
         1,
         "why: the signature was made with the key " + keyId("other") + ", not with " +
             keyId("publisher") + "\n"},
        {"other-key.txt",
         {"--public-key", publicKey("publisher") + " " + publicKey("publisher")},
         1,
         "not with any of " + keyId("publisher") + ", " + keyId("publisher") + ", " +
             keyId("publisher") + "\n"},
        {"another-file.txt", {}, 1, "signature: Signature For Another File"},
        {"another-file.txt",
         {},
         1,
         "why: it was signed for 'setup.txt', not for 'update.txt', the file fetched\n"
         "to mend: sign it again with --as update.txt, the name readers fetch it as\n"},
        {"from-the-future.txt", {}, 1, "signature: Signature From The Future"},
        {"old.txt", {"--max-age-days", "30"}, 1, "signature: Signature Expired"},
        {"old.txt", {}, 0, "believed: yes"},
        {"no-section.txt", {}, 1, "section: the file has no section [update]"},
        {"long-address.txt", {}, 1, "address: 256 characters long"},
        {"not-a-day.txt", {}, 1, "section: '2026-02-30' is not a valid date"},
        {"regional-date.txt", {}, 1, "is not written yyyy-MM-dd"},
        {"not-utf-8-address.txt", {}, 1, "section: the address in <url> is not UTF-8 text"},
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
        {"changed-notes.txt",
         {},
         1,
         "why: the file's content or its trusted comment changed after the key " +
             keyId("publisher") + " signed it\n"},
        {"long-notes.txt", {}, 1, "section: the release notes are longer than 20 lines"},
    };
    for (const auto& row : cases) {
        // The local files have names such as another-file.txt, while the signature is checked for
        // the name a reader fetches. --address supplies that name, update.txt, which is why the
        // row for setup.txt is refused.
        std::vector<std::string> arguments{signedFile(row.file), "--public-key",
                                           publicKey("publisher"), "--address",
                                           "https://www.example.com/update.txt"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Reading reading = verify(arguments);
        EXPECT_EQ(reading.status, row.status) << row.file << "\n" << reading.out << reading.err;
        // The reason is looked for on standard output even when the status is 1: a file that is
        // not believed is a result of the tool, not an error in running it.
        EXPECT_NE(reading.out.find(row.says), std::string::npos) << row.file << "\n" << reading.out;
    }
}

TEST(Verify, FetchesAnAddressAsTheProgramDoes) {
    // value() throws if the file is missing, which ends the test here instead of letting it go on
    // with an empty body.
    const std::string file = ReadFile(PathOf(signedFile("complete.txt"))).value();
    std::string asked;
    const Reading reading =
        verify({"https://www.example.com/update.txt", "--public-key", publicKey("publisher")},
               [&](const std::string& address) {
                   // Kept so that the test can see the tool asks for the address exactly as it was
                   // typed.
                   asked = address;
                   return TFetched{200, file};
               });
    EXPECT_EQ(reading.status, 0) << reading.out << reading.err;
    EXPECT_EQ(asked, "https://www.example.com/update.txt");
    // The file's name comes from the address it was fetched from.
    EXPECT_NE(reading.out.find("file name: update.txt"), std::string::npos);
}

// A server that fails is the check's failure, said in one line.
TEST(Verify, SaysWhyAFetchFailed) {
    // The exception takes the place of a connection that fails. RunTool has to catch it and turn
    // it into status 1 and a message. The lambda names its return type because a body that only
    // throws would be deduced as void, which does not fit the fetch function's type.
    const Reading reading =
        verify({"http://127.0.0.1:9/update.txt", "--public-key", publicKey("publisher")},
               [](const std::string&) -> TFetched {
                   throw EHTTPError(THTTPFailure::ConnectFailed, "connection refused");
               });
    EXPECT_EQ(reading.status, 1);
    // Standard error is compared whole, so a usage text or a second line would fail the test.
    EXPECT_EQ(reading.err, "update-checker-publish: fetching http://127.0.0.1:9/update.txt "
                           "failed: connection refused\n");
}

// A server's page of an error is no file without a signature: the tool names
// the status, whatever the page holds.
TEST(Verify, NamesTheStatusOfAnError) {
    const std::string file = ReadFile(PathOf(signedFile("complete.txt"))).value();
    // The second body is a properly signed file sent with status 500: even content that would be
    // believed must not be read under an error status. The first pair spells out its type so that
    // the second can be written in bare braces.
    for (const auto& [status, body] :
         {std::pair<long, std::string>{404, "<h1>Not Found</h1>"}, {500, file}}) {
        const Reading reading =
            verify({"https://www.example.com/update.txt", "--public-key", publicKey("publisher")},
                   [&](const std::string&) {
                       return TFetched{status, body};
                   });
        EXPECT_EQ(reading.status, 1);
        EXPECT_EQ(reading.err,
                  "update-checker-publish: fetching https://www.example.com/update.txt failed: "
                  "the server answered with an error (status " +
                      std::to_string(status) + ")\n");
        // The signature verdicts begin with this word, so its absence shows that the body was
        // never judged as an update file.
        EXPECT_EQ(reading.out.find("Signature"), std::string::npos) << reading.out;
    }
}

// The public key the programs were built with, never a secret key.
TEST(Verify, TakesOnlyAPublicKey) {
    const std::string secret = ReadFile(PathOf(signedFile("publisher.key"))).value();
    // Takes what lies between the first and the last newline, the key without its comment. For
    // "comment\nKEY\n" these are at 7 and 11, so 11 - 7 - 1 = 3 characters. The file has to end
    // with a newline right after the key.
    const std::string secretLine =
        secret.substr(secret.find('\n') + 1, secret.rfind('\n') - secret.find('\n') - 1);
    const Reading reading = verify({signedFile("complete.txt"), "--public-key", secretLine});
    EXPECT_EQ(reading.status, 1);
    EXPECT_NE(reading.err.find("is not a minisign public key"), std::string::npos);
    // Leaving the key out is a usage error, status 2, while a key that was given and refused is
    // status 1.
    EXPECT_EQ(verify({signedFile("complete.txt")}).status, 2);
}

using PublicKeyFile = ToolFolder;

// minisign's .pub file does as well as its RW... line; what is not one is
// refused in one line, and a file of any size costs a few kilobytes.
TEST_F(PublicKeyFile, IsReadAsItsKey) {
    const std::string pub = ReadFile(PathOf(signedFile("publisher.pub"))).value();
    std::string crlf;
    // Gives the file the line ends of a Windows editor, which the tool must accept just as well.
    for (const char c : pub)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    put("publisher.pub", pub);
    put("crlf.pub", crlf);
    put("no-comment.pub", publicKey("publisher") + "\n");
    put("three-lines.pub", pub + "RW...\n");
    // Valid at its start, but followed by 1048576 newlines, far beyond the 4096 bytes the tool
    // accepts. The refusal has to be about the size, not about the content.
    put("large.pub", pub + std::string(1 << 20, '\n'));
    fs::create_directories(folder / "folder.pub");
    fs::copy_file(PathOf(signedFile("publisher.key")), folder / "publisher.key");
    // The update file is the same good one for all rows, so the key argument alone decides.
    // missing.pub shows how an argument is understood: where no file exists, the text itself is
    // taken for a key, and the message quotes it as one.
    const struct {
        std::string given;
        int status;
        std::string says; // in the output, or what the one line of errors begins with
    } cases[] = {
        {path("publisher.pub"), 0, "believed: yes"},
        {path("crlf.pub"), 0, "believed: yes"},
        {path("no-comment.pub"), 1, path("no-comment.pub") + " is not minisign's .pub file"},
        {path("three-lines.pub"), 1, path("three-lines.pub") + " is not minisign's .pub file"},
        {path("large.pub"), 1, path("large.pub") + " holds more than 4096 bytes"},
        {path("folder.pub"), 1, path("folder.pub") + " is not a regular file: it is a folder"},
        {path("publisher.key"), 1, path("publisher.key") + " is minisign's secret key"},
        {path("missing.pub"), 1, "'" + path("missing.pub") + "' is not a minisign public key"},
    };
    for (const auto& row : cases) {
        const Reading reading = verify({signedFile("complete.txt"), "--public-key", row.given,
                                        "--address", "https://www.example.com/update.txt"});
        EXPECT_EQ(reading.status, row.status) << row.given << "\n" << reading.out << reading.err;
        // A key that was accepted leaves its verdict on standard output; the checks after this are
        // for refusals.
        if (row.status == 0) {
            EXPECT_NE(reading.out.find(row.says), std::string::npos) << reading.out;
            continue;
        }
        EXPECT_TRUE(reading.err.starts_with("update-checker-publish: " + row.says)) << reading.err;
        // A single newline means a single line: a refused key must not bring the usage text with
        // it.
        EXPECT_EQ(std::count(reading.err.begin(), reading.err.end(), '\n'), 1) << reading.err;
    }
}

// A .pub file under a link that leads nowhere is named as such, not as a
// file that is not minisign's.
TEST_F(PublicKeyFile, UnderALinkToNothingIsSaidToBeMissing) {
    std::error_code error;
    // The target is never created, and making a link does not need it. This must not end like
    // missing.pub above, where the path is taken for a key: the link itself exists, so the tool
    // can say what is wrong with it.
    fs::create_symlink("moved.pub", folder / "publisher.pub", error);
    if (error)
        GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
    const Reading reading =
        verify({signedFile("complete.txt"), "--public-key", path("publisher.pub")});
    EXPECT_EQ(reading.status, 1);
    EXPECT_EQ(reading.err, "update-checker-publish: " + path("publisher.pub") +
                               " is a link to a file that does not exist\n");
}

// An output that takes nothing, as /dev/full or a closed standard output.
class FullOutput : public std::streambuf {
protected:
    // The class sets up no buffer, so the first character written already comes here. Returning
    // eof makes the stream set its bad state, which is what the tool has to notice.
    int overflow(int) override { return traits_type::eof(); }
};

// What the tool printed and lost is no success: the status says so, and
// standard error why.
TEST(Output, ThatCannotBeWrittenFailsTheTool) {
    // Both commands would give 0 with a working output, so the status 1 below can come only from
    // the lost text.
    const std::vector<std::string> cases[] = {
        {"--help"},
        {"verify", signedFile("complete.txt"), "--public-key", publicKey("publisher"), "--address",
         "https://www.example.com/update.txt"},
    };
    for (const auto& arguments : cases) {
        FullOutput full;
        // A new stream for each command, since the bad state left by one would otherwise carry
        // over to the next.
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(RunTool(arguments, {}, out, err), 1) << arguments[0];
        EXPECT_EQ(err.str(), "update-checker-publish: what it printed could not be written to "
                             "standard output\n");
    }
}

// Each command's --help prints its usage on the standard output, whatever
// else it was given; a command's usage error gives the command's usage.
TEST(Help, SaysHowEachCommandIsUsed) {
    // Most of these lack something their command needs, such as --key for sign or a file for
    // verify. --help has to win over those errors, wherever it stands among the arguments.
    const struct {
        std::vector<std::string> arguments;
        std::string begins;
    } cases[] = {
        {{"--help"}, "update-checker-publish writes, signs and verifies"},
        {{"write", "--help"}, "usage: update-checker-publish write FILE --version V"},
        {{"write", "update.txt", "--help"}, "usage: update-checker-publish write FILE"},
        {{"sign", "--help"}, "usage: update-checker-publish sign FILE --key minisign.key"},
        {{"verify", "--help"}, "usage: update-checker-publish verify FILE|URL --public-key"},
        {{"verify", "--download", "--help"}, "usage: update-checker-publish verify"},
    };
    for (const auto& row : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunTool(row.arguments, {}, out, err), 0) << row.arguments.front();
        EXPECT_TRUE(out.str().starts_with(row.begins)) << out.str();
        // Help that was asked for is no error, so standard error stays empty.
        EXPECT_EQ(err.str(), "");
    }
    std::ostringstream out;
    std::ostringstream err;
    // The opposite case: usage given because of a mistake goes to standard error after the reason,
    // with status 2, and standard output stays empty. The text is compared whole, so a change to
    // the options of sign has to be made here as well.
    EXPECT_EQ(RunTool({"sign", "update.txt"}, {}, out, err), 2);
    EXPECT_EQ(err.str(), "update-checker-publish: --key is needed\nusage: update-checker-publish "
                         "sign FILE --key minisign.key [--as NAME]\n"
                         "Signs FILE with minisign, replacing the signature it has.\n"
                         "  --key PATH      minisign's secret key, which only minisign reads\n"
                         "  --as NAME       the file's name as readers fetch it (its own name "
                         "when not given)\n");
    EXPECT_EQ(out.str(), "");
}

// The release the section names, downloaded as the program downloads it:
// its address and the section's size and hash go to the download, and its
// verdict decides.
TEST(Download, HoldsTheReleaseAgainstTheSection) {
    const std::string file = ReadFile(PathOf(signedFile("complete.txt"))).value();
    const struct {
        const char* file;
        TReleaseDownload answer;
        int status;
        const char* says;
    } cases[] = {
        {"complete.txt",
         {TDownload::TOutcome::Verified, {"Download Verified"}, ""},
         0,
         "download: 1048576 bytes, SHA-256 "
         "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08: the section's\n"
         "a reader logs:\n  Begin Download ...\n  Download Verified\n"
         "download verified: yes\n"},
        {"complete.txt",
         {TDownload::TOutcome::NotVerified,
          {"Download Not Verified"},
          "the file has 5 bytes, not 1048576"},
         1,
         "download: the file has 5 bytes, not 1048576\n"
         "a reader logs:\n  Begin Download ...\n  Download Not Verified\n"
         "download verified: no\n"},
        {"no-hash.txt", {}, 1, "download: not checked: the section gives no <sha256> and <size>"},
    };
    for (const auto& row : cases) {
        std::vector<std::string> asked;
        const Reading reading =
            verify({signedFile(row.file), "--public-key", publicKey("publisher"), "--address",
                    "https://www.example.com/update.txt", "--download"},
                   {}, [&](const TWebAddress& address, const TReleaseFile& expected) {
                       // Notes what the tool passes on, then gives the row's verdict without
                       // downloading anything.
                       asked = {address.Shown(), expected.Sha256, std::to_string(expected.Size)};
                       return row.answer;
                   });
        EXPECT_EQ(reading.status, row.status) << reading.out << reading.err;
        EXPECT_NE(reading.out.find(row.says), std::string::npos) << reading.out;
        // An empty log marks the row without a hash, where no request is expected and there is
        // nothing to compare.
        if (row.answer.Log.empty())
            continue;
        EXPECT_EQ(asked, (std::vector<std::string>{
                             "https://www.example.com/downloads/setup-2.1.0.15.exe",
                             "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
                             "1048576"}));
    }
}

} // namespace
