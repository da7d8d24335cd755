#include "trust/SignedFile.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

// The files tests/trust/MakeSignedFiles.cmake signed with the real minisign.
std::string readSigned(const std::string& name) {
    std::ifstream in(std::string(SIGNED_FILES) + "/" + name, std::ios::binary);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value; the
    // test goes on with an empty text and fails.
    EXPECT_TRUE(in) << name << " is missing from " << SIGNED_FILES;
    return {std::istreambuf_iterator<char>(in), {}};
}

// The RW... line of a key pair's public key.
std::string publicKeyOf(const std::string& keys) {
    const std::string text = readSigned(keys + ".pub");
    // The first line of a .pub file is its comment, so the key starts after the first line break.
    const std::size_t line = text.find('\n') + 1;
    return text.substr(line, text.find('\n', line) - line);
}

std::string publicKey() {
    return publicKeyOf("key");
}

std::string signedFile(const std::string& name) {
    return readSigned(name + ".signed");
}

TSignaturePolicy policy() {
    // The empty optional is the newest accepted time: nothing has been accepted yet, so no file
    // counts as replayed.
    return {ParsePublicKeys(publicKey()).value(), "update.txt", std::time(nullptr), std::nullopt,
            0};
}

// The block's lines ended by CR LF, the content left as it was.
std::string withCrLfBlock(const std::string& file) {
    // Searched from the end, because the content may hold the same words; the last occurrence
    // begins the real block.
    const std::size_t block = file.rfind("untrusted comment:");
    std::string result = file.substr(0, block);
    for (const char c : file.substr(block))
        result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

// The other key's Ed25519 key under the publisher's key id.
TPublicKey impostorWithTheSameId() {
    TPublicKey impostor = ParsePublicKey(publicKeyOf("other")).value();
    // A key id is only a label stored beside the key. With the id copied, the lookup by id finds
    // this key too, and only the signature itself can tell the two apart.
    impostor.KeyId = ParsePublicKey(publicKey()).value().KeyId;
    return impostor;
}

struct SignatureCase {
    const char* name;
    std::string file;
    // The order matters to the cases: a key that shares the signer's id must not end the search
    // when it comes first.
    std::vector<TPublicKey> keys;
    // The verdict expected for the file under these keys.
    TSignatureVerdict verdict;
};

TEST(VerifySignedFile, HoldsEachSignatureToItsKeysAndTrustedComment) {
    const std::vector<TPublicKey> keys = ParsePublicKeys(publicKey()).value();
    const TPublicKey impostor = impostorWithTheSameId();
    const std::string crLf = withCrLfBlock(signedFile("default"));
    using enum TSignatureVerdict;
    // The trusted comment needs both fields, and the timestamp must be plain digits that fit the
    // type: a sign, a letter, an empty value or 2^70 makes it NotValid. A well-formed file: field
    // with another name gives ForAnotherFile instead, as "update.txt.bak" must not pass for
    // "update.txt". The CR LF case without its final break drops only the LF, so that file ends in
    // a lone CR and still verifies.
    const SignatureCase cases[] = {
        {"minisign's default comment", signedFile("default"), keys, Verified},
        {"a comment of the publisher's own with both fields", signedFile("both-fields"), keys,
         Verified},
        {"timestamp:12a", signedFile("timestamp-12a"), keys, NotValid},
        {"timestamp:", signedFile("timestamp-empty"), keys, NotValid},
        {"timestamp:-5", signedFile("timestamp-minus-5"), keys, NotValid},
        {"timestamp:+5", signedFile("timestamp-plus-5"), keys, NotValid},
        {"a timestamp of 2^70", signedFile("timestamp-2-to-the-70"), keys, NotValid},
        {"filename:update.txt", signedFile("filename"), keys, NotValid},
        {"file:update.txt.bak", signedFile("file-bak"), keys, ForAnotherFile},
        {"no file:", signedFile("no-file"), keys, NotValid},
        {"no timestamp:", signedFile("no-timestamp"), keys, NotValid},
        {"a CR LF block", crLf, keys, Verified},
        {"a CR LF block without its final line break", crLf.substr(0, crLf.size() - 1), keys,
         Verified},
        {"the block's words inside content without a final line break",
         signedFile("words-without-final-break"), keys, Verified},
        {"the block's words twice inside content", signedFile("words-twice"), keys, Verified},
        {"two keys sharing an id, the signer second",
         signedFile("default"),
         {impostor, keys[0]},
         Verified},
        {"two keys sharing an id, the signer first",
         signedFile("default"),
         {keys[0], impostor},
         Verified},
        {"only the key that shares the signer's id", signedFile("default"), {impostor}, NotValid},
    };
    for (const SignatureCase& row : cases) {
        // The variable hides the function of the same name, so the call needs the :: in front.
        TSignaturePolicy policy = ::policy();
        policy.Keys = row.keys;
        const TVerifiedFile verified = VerifySignedFile(row.file, policy);
        EXPECT_EQ(verified.Verdict, row.verdict) << row.name;
        if (row.verdict == Verified) {
            // The content is everything before the last block, which the rows with the block's
            // words inside the content put to the test.
            EXPECT_EQ(verified.Content, row.file.substr(0, row.file.rfind("untrusted comment:")))
                << row.name;
        }
    }
}

TEST(VerifySignedFile, TakesTheBytesBeforeTheBlockAsTheyStand) {
    const struct {
        const char* name;
        std::string content;
    } files[] = {{"default", "[update]<ver>2.0.0.0</ver>[/update]\n"},
                 {"no-final-break", "[update]<ver>1.0.0.0</ver>[/update] no final line break"},
                 {"looks-like-a-block", "untrusted comment: looks like a block\r\n"},
                 {"empty", ""}};
    // The contents are spelled out here, so that a change to even one byte, such as CR LF turned
    // into LF or a line break added at the end, shows. In "empty" the block starts at the first
    // byte.
    for (const auto& [name, content] : files) {
        const std::string file = signedFile(name);
        const TVerifiedFile verified = VerifySignedFile(file, policy());
        EXPECT_EQ(verified.Verdict, TSignatureVerdict::Verified) << name;
        EXPECT_EQ(verified.Content, content) << name;
        EXPECT_TRUE(verified.Timestamp.has_value()) << name;
    }
}

TEST(VerifySignedFile, AllowsOnlyOneLineBreakAfterTheBlock) {
    std::string file = signedFile("default");
    ASSERT_TRUE(file.ends_with('\n'));
    // The file as signed ends in one line break. Without it the block still verifies, and each
    // ending below is then added to that shortened text, so "\n\n" means exactly two breaks.
    file.pop_back();
    EXPECT_EQ(VerifySignedFile(file, policy()).Verdict, TSignatureVerdict::Verified);
    for (const char* after : {"\n\n", "\nmore text\n", " ", "\r\r\n"})
        EXPECT_EQ(VerifySignedFile(file + after, policy()).Verdict, TSignatureVerdict::NotValid)
            << after;
}

TEST(VerifySignedFile, TellsAMissingBlockFromABrokenOne) {
    // Without any block the verdict is Missing, which tells an unsigned file from a damaged one.
    EXPECT_EQ(VerifySignedFile("[update][/update]\n", policy()).Verdict,
              TSignatureVerdict::Missing);
    std::string file = signedFile("default");
    // Cuts from the line break before the trusted comment, leaving only the block's first two
    // lines: a block that has begun but is not whole.
    file.erase(file.rfind("trusted comment:") - 1);
    EXPECT_EQ(VerifySignedFile(file, policy()).Verdict, TSignatureVerdict::NotValid);
}

TEST(VerifySignedFile, AcceptsTheTimestampAlreadyAccepted) {
    const std::string file = signedFile("default");
    TSignaturePolicy again = policy();
    EXPECT_TRUE(VerifySignedFile(file, again).NewerThanAccepted);
    // The same file must stay acceptable on the next check, so an equal time is Verified, with
    // NewerThanAccepted false to tell that it brings nothing new. One second more in the record
    // makes the file older than it, hence Replayed.
    again.NewestAccepted = VerifySignedFile(file, again).Timestamp;
    EXPECT_EQ(VerifySignedFile(file, again).Verdict, TSignatureVerdict::Verified);
    EXPECT_FALSE(VerifySignedFile(file, again).NewerThanAccepted);
    *again.NewestAccepted += 1;
    EXPECT_EQ(VerifySignedFile(file, again).Verdict, TSignatureVerdict::Replayed);
}

// A file of the body limit's size whose last line is full of the block's
// words verifies, and costs no more than an ordinary one; so does the
// publisher's real block served under such a line, which no key signed. The
// cost is counted, not timed: each of the block's words could begin a block,
// and a search that tried them in turn would look at the line again for each.
// bench/VerifyBench.cpp times the same files.
TEST(VerifySignedFile, CostsNoMoreWhenTheLastLineIsFullOfTheBlocksWords) {
    const std::string plain = signedFile("big-plain");
    const std::string words = signedFile("big-words");
    const std::size_t wordsBlock = words.rfind("untrusted comment:");
    const std::string replayed =
        words.substr(0, wordsBlock) + plain.substr(plain.rfind("untrusted comment:"));
    ASSERT_LE(words.size(), std::size_t{1} << 20);
    EXPECT_EQ(VerifySignedFile(plain, policy()).Verdict, TSignatureVerdict::Verified);
    const TVerifiedFile verified = VerifySignedFile(words, policy());
    EXPECT_EQ(verified.Verdict, TSignatureVerdict::Verified);
    EXPECT_EQ(verified.Content, std::string_view(words).substr(0, wordsBlock));
    EXPECT_EQ(VerifySignedFile(replayed, policy()).Verdict, TSignatureVerdict::NotValid);

    for (const std::string* file : {&plain, &words, &replayed}) {
        TVerificationWork work;
        VerifySignedFile(*file, policy(), &work);
        SCOPED_TRACE(file == &plain ? "plain" : file == &words ? "words" : "replayed");
        // A few scans of the file, one block tried, its content hashed once.
        EXPECT_LE(work.BytesScanned, 4 * file->size());
        EXPECT_EQ(work.BlocksTried, 1u);
        EXPECT_EQ(work.BytesHashed, ContentBeforeSignature(*file).size());
    }
}

// The key id as minisign's own comment in the .pub file shows it.
std::string keyIdOf(const std::string& keys) {
    const std::string text = readSigned(keys + ".pub");
    const std::string before = "minisign public key ";
    const std::size_t start = text.find(before) + before.size();
    return text.substr(start, text.find('\n') - start);
}

// Why a file is not believed names what the check found, for whoever mends
// it: the key id that signed beside the ids of the keys given, and the name
// that was signed beside the one fetched.
TEST(VerifySignedFile, SaysWhyInTheWordsOfWhatItFound) {
    const std::vector<TPublicKey> keys = ParsePublicKeys(publicKey()).value();
    const std::vector<TPublicKey> others = ParsePublicKeys(publicKeyOf("other")).value();
    const struct {
        const char* name;
        std::string file;
        std::vector<TPublicKey> keys;
        std::string why;
    } cases[] = {
        {"verified", signedFile("default"), keys, ""},
        {"another key", signedFile("default"), others,
         "the signature was made with the key " + keyIdOf("key") + ", not with " +
             keyIdOf("other")},
        {"neither of two keys",
         signedFile("default"),
         {others[0], others[0]},
         "the signature was made with the key " + keyIdOf("key") + ", not with any of " +
             keyIdOf("other") + ", " + keyIdOf("other")},
        {"another key under the signer's id",
         signedFile("default"),
         {impostorWithTheSameId()},
         "the file's content or its trusted comment changed after the key " + keyIdOf("key") +
             " signed it"},
        {"another file", signedFile("file-bak"), keys,
         "it was signed for 'update.txt.bak', not for 'update.txt', the file fetched"},
    };
    for (const auto& row : cases) {
        TSignaturePolicy policy = ::policy();
        policy.Keys = row.keys;
        EXPECT_EQ(VerifySignedFile(row.file, policy).Why, row.why) << row.name;
    }
}

// As minisign prints a key id: the bytes read least significant first, in
// hexadecimal without leading zeros.
TEST(KeyIdText, IsMinisignsHexadecimal) {
    EXPECT_EQ(KeyIdText({0x8D, 0xA2, 0xE7, 0xFB, 0x38, 0x56, 0x35, 0xE5}), "E5355638FBE7A28D");
    EXPECT_EQ(KeyIdText({0x01, 0x02, 0, 0, 0, 0, 0, 0}), "201");
    EXPECT_EQ(KeyIdText({0, 0, 0, 0, 0, 0, 0, 0}), "0");
    EXPECT_EQ(KeyIdText(ParsePublicKey(publicKey()).value().KeyId), keyIdOf("key"));
}

TEST(ParsePublicKeys, ReadsBlankSeparatedKeysAndNothingElse) {
    const std::string key = publicKey();
    EXPECT_EQ(ParsePublicKeys("").value().size(), 0u);
    EXPECT_EQ(ParsePublicKeys(" " + key + "\t" + key + "\n").value().size(), 2u);
    // A line of a .pub file with Windows' line ends, as a shell's $(...) keeps it.
    EXPECT_EQ(ParsePublicKeys(key + "\r").value().size(), 1u);
    EXPECT_EQ(ParsePublicKeys(key + "\r\n" + key + "\r\n").value().size(), 2u);
    EXPECT_FALSE(ParsePublicKeys(key + " RWQ").has_value());
    EXPECT_FALSE(ParsePublicKeys(key.substr(0, 55) + "=").has_value());
    // A signature is base64 too, but no key.
    const std::string file = signedFile("short");
    const std::size_t line = file.find('\n', file.find("untrusted comment:")) + 1;
    EXPECT_FALSE(ParsePublicKeys(file.substr(line, file.find('\n', line) - line)).has_value());
}

} // namespace
