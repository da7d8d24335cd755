/*
 * Tests the text form of the newest accepted signature times: it is parsed, changed through
 * Accept() and written back by Text(). The cases hold it to two rules: a time only ever moves
 * forward, and lines the code does not understand or need survive unchanged.
 */
#include "trust/SignatureRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(TSignatureRecords, KeepsOnlyANewerTimeAndEveryOtherLine) {
    TSignatureRecords records = TSignatureRecords::Parse("# mine\n"
                                                         "http://a/update.txt = 100\n"
                                                         "\n"
                                                         "http://b/update.txt = 50\n");
    EXPECT_EQ(records.Newest("http://a/update.txt"), 100);
    EXPECT_EQ(records.Newest("http://c/update.txt"), std::nullopt);
    EXPECT_FALSE(records.Accept("http://a/update.txt", 99));
    // An equal time is not newer: 99 and 100 both leave the 100 in place.
    EXPECT_FALSE(records.Accept("http://a/update.txt", 100));
    EXPECT_TRUE(records.Accept("http://a/update.txt", 101));
    EXPECT_TRUE(records.Accept("http://c/update.txt", 7));
    // The 101 replaces the 100 on its own line, while the new address goes to the end; the comment
    // and the blank line keep their places.
    EXPECT_EQ(records.Text(), "# mine\n"
                              "http://a/update.txt = 101\n"
                              "\n"
                              "http://b/update.txt = 50\n"
                              "http://c/update.txt = 7\n");
    EXPECT_TRUE(records.UnreadableLines().empty());
}

TEST(TSignatureRecords, StartsAFileWithWhatItHolds) {
    TSignatureRecords records = TSignatureRecords::Parse("");
    EXPECT_TRUE(records.Accept("http://a/update.txt", 5));
    EXPECT_EQ(records.Text(), "# The newest signature accepted from each address, in seconds "
                              "since 1970.\nhttp://a/update.txt = 5\n");
    // The heading written for an empty start must itself read back as a comment.
    EXPECT_EQ(TSignatureRecords::Parse(records.Text()).Newest("http://a/update.txt"), 5);
}

TEST(TSignatureRecords, ReportsWhatItCannotReadAndKeepsIt) {
    const std::string text = "http://a/update.txt = 100\n"
                             "http://b/update.txt = 12a\n"
                             "garbage\x01\xff\n"
                             "http://c/update.txt = -5\n"
                             "http://d/update.txt = 99999999999999999999999\n"
                             " = 5\n"
                             "http://a/update.txt = 300\n";
    TSignatureRecords records = TSignatureRecords::Parse(text);
    // Lines count from 1. Refused are a number with a letter after it, a line with no separator, a
    // negative time, one too large for 64 bits, and a line without an address.
    EXPECT_EQ(records.UnreadableLines(), (std::vector<std::size_t>{2, 3, 4, 5, 6}));
    // Written twice by hand: the newer counts.
    EXPECT_EQ(records.Newest("http://a/update.txt"), 300);
    EXPECT_EQ(records.Newest("http://b/update.txt"), std::nullopt);
    // An unreadable line counts as no record, so even the time 1 is accepted, and it is added
    // without touching that line.
    EXPECT_TRUE(records.Accept("http://b/update.txt", 1));
    EXPECT_EQ(records.Text(), text + "http://b/update.txt = 1\n");
}

} // namespace
