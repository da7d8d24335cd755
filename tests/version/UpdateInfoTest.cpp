/*
 * Checks how a named section of an update text turns into a version, a date, an address, an
 * optional hash with size, and notes, together with the log lines that report them.
 * ExtractBetween, which takes the text between two marks, is tried first on its own, then
 * ParseUpdateInfoText as a whole. The parser has three outcomes, tested apart: a filled info with
 * a log, an empty optional when no section is found, and EConvertError when an element is
 * malformed. In the last two the caller's info must stay as it was, so those tests start from
 * recognisable old values and compare them afterwards.
 */
#include "version/UpdateInfo.h"

#include "convert/ConvertError.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The year the test's settings take as the current one, which a date without
// a year falls into: not the clock's.
constexpr int kCurrentYear = 2031;

// Fixes both the date pattern and the current year, so neither the machine's locale nor its clock
// changes a result. The same settings read the dates and print them back.
TDateSettings dayMonthYear() {
    return {*TShortDateFormat::FromPattern("d/M/yyyy"), kCurrentYear};
}

struct ExtractCase {
    std::string text;
    const char* result;
};

class ExtractBetweenCases : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenCases, TakesFirstOccurrences) {
    EXPECT_EQ(ExtractBetween(GetParam().text, "<x>", "</x>"), GetParam().result);
}

// The search is case-sensitive and finds the first closing mark from the start of the text, so
// "</x><x>b</x>" gives an empty result although a whole pair follows. A mark without its partner
// also gives an empty result. The last row puts the pair after 70000 blanks, beyond what a 16-bit
// position could reach.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractBetweenCases,
    testing::Values(ExtractCase{"a<x>b</x>c", "b"}, ExtractCase{"<x> b \n</x>", " b \n"},
                    ExtractCase{"<x>1</x><x>2</x>", "1"}, ExtractCase{"<x></x>", ""},
                    ExtractCase{"b</x>", ""}, ExtractCase{"abcdef</x>", ""},
                    ExtractCase{"<x>b", ""}, ExtractCase{"</x><x>b</x>", ""},
                    ExtractCase{"<x>b</X>", ""}, ExtractCase{"", ""},
                    ExtractCase{std::string(70000, ' ') + "<x>far</x>", "far"}));

TEST(ExtractBetween, KeepsLongContentsWhole) {
    // 70000 is more than a 16-bit length can hold, so a result cut or wrapped at 65535 would show
    // in the size.
    const std::string content(70000, 'a');
    EXPECT_EQ(ExtractBetween("<x>" + content + "</x>", "<x>", "</x>").size(), content.size());
}

struct ParseCase {
    const char* name;
    std::string text;
    const char* version;
    std::string date;
    std::string url;
    TUpdateInfoLog log;
};

class ParseUpdateInfoFinds : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseUpdateInfoFinds, FillsInfoAndGivesTheLogLines) {
    TUpdateInfo info;
    const auto log = ParseUpdateInfoText(GetParam().text, "Update", dayMonthYear(), info);
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ(*log, GetParam().log);
    EXPECT_EQ(VersionToStr(info.Version), GetParam().version);
    EXPECT_EQ(DateToStr(info.Date, dayMonthYear()), GetParam().date);
    EXPECT_EQ(info.URL, GetParam().url);
}

// The fixed part has 19 characters, so the address is 300 long, 45 more than the 255 bytes that
// are kept.
const std::string kLongUrl = "http://example.com/" + std::string(281, 'u');
// 10 bytes, then 150 characters of two bytes each: 255 bytes end inside one.
std::string wideUrl(int characters) {
    // With 150 characters the address has 10 + 300 = 310 bytes. The limit of 255 leaves 245 after
    // the prefix, which is 122 whole characters and one spare byte, so the expected result is
    // wideUrl(122), 254 bytes long.
    std::string url = "http://ex/";
    for (int i = 0; i < characters; ++i)
        url += "\xC3\xBC";
    return url;
}
// Capital digits with a few small ones at the end: the reader must accept both cases and store and
// log the small-letter form below.
const std::string kHash = "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852b855";
const std::string kLowerHash = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParseUpdateInfoFinds,
    testing::Values(
        ParseCase{"complete",
                  "[update]\n<ver>2.1.0.15</ver>\n<date>15/3/2024</date>\n"
                  "<url>http://example.com/setup.zip</url>\n[/update]\n",
                  "2.1.0.15",
                  "15/3/2024",
                  "http://example.com/setup.zip",
                  {"Version:2.1.0.15", "Date:15/3/2024", "URL:http://example.com/setup.zip"}},
        ParseCase{"elements in any order",
                  "[update]<url>http://e/s</url><date>15/3/2024</date><ver>2.1.0.15</ver>[/update]",
                  "2.1.0.15",
                  "15/3/2024",
                  "http://e/s",
                  {"Version:2.1.0.15", "Date:15/3/2024", "URL:http://e/s"}},
        ParseCase{"other programs and free text around",
                  "Releases\n[other]<ver>9.9.9.9</ver>[/other]\n[update] notes <ver>1.2.3.4</ver>"
                  "<date>1/2/2025</date> more notes <url>u</url>[/update]\n[update]<ver>7.7.7.7"
                  "</ver>[/update]",
                  "1.2.3.4",
                  "1/2/2025",
                  "u",
                  {"Version:1.2.3.4", "Date:1/2/2025", "URL:u"}},
        ParseCase{"version logged as written, contents untrimmed",
                  "[update]<ver> 1.00.000.0</ver><date>  15/3/24 </date><url> u </url>[/update]",
                  "1.0.0.0",
                  "15/3/2024",
                  " u ",
                  {"Version: 1.00.000.0", "Date:15/3/2024", "URL: u "}},
        ParseCase{"missing url and empty version",
                  "[update]<ver></ver><date>15/3</date>[/update]",
                  "0.0.0.0",
                  "15/3/" + std::to_string(kCurrentYear),
                  "",
                  {"Version:", "Date:15/3/" + std::to_string(kCurrentYear), "URL:"}},
        ParseCase{"url of 300 characters keeps 255",
                  "[update]<ver>1.0.0.1</ver><date>1/1/2025</date><url>" + kLongUrl +
                      "</url>[/update]",
                  "1.0.0.1",
                  "1/1/2025",
                  kLongUrl.substr(0, 255),
                  {"Version:1.0.0.1", "Date:1/1/2025", "URL:" + kLongUrl.substr(0, 255)}},
        ParseCase{"url of 255 bytes keeps whole characters",
                  "[update]<ver>1.0.0.1</ver><date>1/1/2025</date><url>" + wideUrl(150) +
                      "</url>[/update]",
                  "1.0.0.1",
                  "1/1/2025",
                  wideUrl(122),
                  {"Version:1.0.0.1", "Date:1/1/2025", "URL:" + wideUrl(122)}},
        ParseCase{
            "the release file's hash and size, after the url",
            "[update]<size>1048576</size><ver>2.0.0.0</ver><date>1/1/2025</date><url>u</url>"
            "<sha256>" +
                kHash + "</sha256>[/update]",
            "2.0.0.0",
            "1/1/2025",
            "u",
            {"Version:2.0.0.0", "Date:1/1/2025", "URL:u", "SHA-256:" + kLowerHash, "Size:1048576"}},
        ParseCase{"section far into a large file",
                  std::string(4 << 20, 'x') +
                      "[update]<ver>3.0.0.0</ver><date>1/1/2025</date><url>u</url>[/update]",
                  "3.0.0.0",
                  "1/1/2025",
                  "u",
                  {"Version:3.0.0.0", "Date:1/1/2025", "URL:u"}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameterised test's name, so
        // every other character becomes an underscore. Two row names that differ just in such
        // characters would collide, and names must be unique within the suite. The cast matters
        // because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

class ParseUpdateInfoMisses : public testing::TestWithParam<const char*> {};

TEST_P(ParseUpdateInfoMisses, GivesNothingAndLeavesInfoAlone) {
    // No field that is compared below holds its default, so a parser that cleared the info before
    // finding the section would be caught.
    TUpdateInfo info{{1, 2}, 3.0, "old", std::nullopt, {}};
    EXPECT_FALSE(ParseUpdateInfoText(GetParam(), "Update", dayMonthYear(), info).has_value());
    EXPECT_EQ(info.Version, (TFileVersion{1, 2}));
    EXPECT_EQ(info.Date, 3.0);
    EXPECT_EQ(info.URL, "old");
}

// The section name passed in is "Update", but the text is matched exactly against its small-letter
// form, so "[Update]" and "[UPDATE]" are not found. Marks in the wrong order, a lone mark, blanks
// inside the brackets and a section with nothing in it also count as no section, which is not an
// error.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseUpdateInfoMisses,
    testing::Values("", "<ver>2.0.0.0</ver><date>1/1/2025</date>",
                    "[Update]<ver>2.0.0.0</ver><date>1/1/2025</date>[/Update]",
                    "[UPDATE]<ver>2.0.0.0</ver><date>1/1/2025</date>[/UPDATE]",
                    "[/update]<ver>2.0.0.0</ver><date>1/1/2025</date>[update]", "[update][/update]",
                    "[update]<ver>2.0.0.0</ver><date>1/1/2025</date>",
                    "<ver>2.0.0.0</ver><date>1/1/2025</date>[/update]",
                    "[ update ]<ver>2.0.0.0</ver><date>1/1/2025</date>[/ update ]",
                    "<html><body><h1>404 Not Found</h1></body></html>"));

class ParseUpdateInfoRaises : public testing::TestWithParam<const char*> {};

TEST_P(ParseUpdateInfoRaises, OnAVersionOrDateThatCannotBeConverted) {
    TUpdateInfo info;
    EXPECT_THROW(ParseUpdateInfoText(GetParam(), "Update", dayMonthYear(), info), EConvertError);
}

// The date is required: a missing or empty one raises, whereas an empty version passes in the
// table of good files. A day the calendar lacks, such as 31/2/2025, raises too, and so does a line
// break inside the date.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseUpdateInfoRaises,
    testing::Values("[update]<ver>1.2.3</ver><date>1/1/2025</date>[/update]",
                    "[update]<ver>1.2.3.4 </ver><date>1/1/2025</date>[/update]",
                    "[update]<ver>1.2.3.4</ver>[/update]",
                    "[update]<ver>1.2.3.4</ver><date></date>[/update]",
                    "[update]<ver>1.2.3.4</ver><date>1/1/\n2025</date>[/update]",
                    "[update]<ver>1.2.3.4</ver><date>31/2/2025</date>[/update]",
                    "[update]<ver>1.2.3.4</ver><date>2025-02-30</date>[/update]"));

// The first text has a good version and a bad date, so it fails after the version could already
// have been stored. Values must therefore be written to the info once every conversion has
// succeeded. The second text fails at the version itself.
TEST(ParseUpdateInfo, ChangesNothingWhenAStepFails) {
    TUpdateInfo info{{1, 2}, 3.0, "old", std::nullopt, {}};
    EXPECT_THROW(
        ParseUpdateInfoText("[update]<ver>2.0.0.0</ver><date>x</date><url>new</url>[/update]",
                            "Update", dayMonthYear(), info),
        EConvertError);
    EXPECT_EQ(VersionToStr(info.Version), VersionToStr({1, 2}));
    EXPECT_EQ(info.Date, 3.0);
    EXPECT_EQ(info.URL, "old");

    EXPECT_THROW(ParseUpdateInfoText("[update]<ver>bad</ver><date>1/1/2025</date>[/update]",
                                     "Update", dayMonthYear(), info),
                 EConvertError);
    EXPECT_EQ(VersionToStr(info.Version), VersionToStr({1, 2}));
}

// A section that names the release file's hash names its size too, each well
// formed; anything else fails as a bad version does, and changes nothing.
TEST(ParseUpdateInfo, RefusesAHashOrSizeThatIsNotWhole) {
    const std::string head = "[update]<ver>2.0.0.0</ver><date>1/1/2025</date>";
    const std::string hash = "<sha256>" + kHash + "</sha256>";
    const std::string size = "<size>42</size>";
    // Besides a hash or size standing alone, the rows try 63 digits, 65 digits, and 64 characters
    // of which the last is no hexadecimal digit. The sizes include signs, a leading blank, a
    // number beyond 64 bits and an element that is never closed, which must not pass as if the
    // size were simply absent.
    for (const std::string& elements :
         {hash, size, "<sha256>" + kHash.substr(1) + "</sha256>" + size,
          "<sha256>" + kHash + "0</sha256>" + size,
          "<sha256>" + kHash.substr(1) + "g</sha256>" + size, "<sha256></sha256>" + size,
          hash + "<size></size>", hash + "<size>12a</size>", hash + "<size>-1</size>",
          hash + "<size>+1</size>", hash + "<size> 1</size>",
          hash + "<size>99999999999999999999999</size>", hash + "<size>42"}) {
        TUpdateInfo info{{1, 2}, 3.0, "old", std::nullopt, {}};
        EXPECT_THROW(
            ParseUpdateInfoText(head + elements + "[/update]", "Update", dayMonthYear(), info),
            EConvertError)
            << elements;
        EXPECT_EQ(info.URL, "old");
        EXPECT_FALSE(info.File.has_value());
    }
    // The same head with a good hash and size is accepted, which shows that the refusals above
    // come from the elements and not from the head.
    TUpdateInfo info;
    ASSERT_TRUE(
        ParseUpdateInfoText(head + hash + size + "[/update]", "Update", dayMonthYear(), info));
    EXPECT_EQ(info.File, (TReleaseFile{kLowerHash, 42}));
}

// One row of the notes table; an empty logged list means that the notes add no line at all, not
// even a bare "Notes:".
struct NotesCase {
    const char* name;
    std::string element; // what stands between <notes> and </notes>
    std::string notes;
    TUpdateInfoLog logged; // after the other elements' lines
};

class ParseUpdateInfoNotes : public testing::TestWithParam<NotesCase> {};

// The notes come last in the log whatever their place in the section, their
// lines as the publisher wrote them, the further ones indented so that none
// reads as one of the check's own lines.
TEST_P(ParseUpdateInfoNotes, KeepsAndLogsTheText) {
    // The notes are put first in the section here, so the comparison of the whole log also proves
    // that they are moved to its end.
    TUpdateInfo info;
    const auto log = ParseUpdateInfoText("[update]<notes>" + GetParam().element +
                                             "</notes><ver>2.0.0.0</ver><date>1/1/2025</date>"
                                             "<url>u</url><sha256>" +
                                             kHash + "</sha256><size>42</size>[/update]",
                                         "Update", dayMonthYear(), info);
    ASSERT_TRUE(log.has_value());
    TUpdateInfoLog expected{"Version:2.0.0.0", "Date:1/1/2025", "URL:u", "SHA-256:" + kLowerHash,
                            "Size:42"};
    expected.insert(expected.end(), GetParam().logged.begin(), GetParam().logged.end());
    EXPECT_EQ(*log, expected);
    EXPECT_EQ(info.Notes, GetParam().notes);
}

// Blank lines at both ends and blanks at line ends are dropped, and CR LF and lone CR become LF,
// while indentation and inner blank lines stay. The limits apply after that trimming: 20 lines
// pass although three more line ends follow, and 1998 + 1 + 1 = 2000 characters pass although 500
// blanks follow. Characters are counted, not bytes, since each "é" takes two. In the log two
// blanks precede each further line, so "  - indented" gets four.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseUpdateInfoNotes,
    testing::Values(
        NotesCase{"empty", "", "", {}}, NotesCase{"blank lines only", "\r\n \t\n\n", "", {}},
        NotesCase{"one line", "Fixes the proxy.", "Fixes the proxy.", {"Notes:Fixes the proxy."}},
        NotesCase{"lines of their own, as the publisher's tool writes them",
                  "\nFixes the proxy.\nAdds French.\n",
                  "Fixes the proxy.\nAdds French.",
                  {"Notes:Fixes the proxy.", "  Adds French."}},
        NotesCase{"CR LF and CR line ends, blanks at line ends, a blank line inside",
                  "\r\n\r\nFirst\t \r\n\r\n  - indented\rlast  \r\n\r\n",
                  "First\n\n  - indented\nlast",
                  {"Notes:First", "  ", "    - indented", "  last"}},
        NotesCase{"lines that look like the check's own",
                  "Bug fixes\nSignature Verified\n\nFound New Version\nDownload New File",
                  "Bug fixes\nSignature Verified\n\nFound New Version\nDownload New File",
                  {"Notes:Bug fixes", "  Signature Verified", "  ", "  Found New Version",
                   "  Download New File"}},
        NotesCase{"text of every script, and markup",
                  "Détails : 修正 \xF0\x9F\x98\x80 <b>x</b>",
                  "Détails : 修正 \xF0\x9F\x98\x80 <b>x</b>",
                  {"Notes:Détails : 修正 \xF0\x9F\x98\x80 <b>x</b>"}},
        NotesCase{"as many lines as readers take, blank ones counted",
                  "1\n\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n\n\n",
                  "1\n\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20",
                  {"Notes:1", "  ",   "  3",  "  4",  "  5",  "  6",  "  7",
                   "  8",     "  9",  "  10", "  11", "  12", "  13", "  14",
                   "  15",    "  16", "  17", "  18", "  19", "  20"}},
        NotesCase{"as many characters as readers take, counted as characters",
                  repeated("é", 1998) + "\nx" + std::string(500, ' '),
                  repeated("é", 1998) + "\nx",
                  {"Notes:" + repeated("é", 1998), "  x"}}),
    [](const auto& info) {
        // As for the file cases above, characters that GoogleTest refuses in a name become
        // underscores.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Notes readers would show in part, or not as written, fail the check as a bad
// version does, and change nothing.
TEST(ParseUpdateInfo, RefusesNotesThatAreNotPlainTextWithinTheLimits) {
    // One line more than the 20 that the table above accepts; the final line end adds none.
    std::string twentyOneLines;
    for (int i = 1; i <= 21; ++i)
        twentyOneLines += std::to_string(i) + "\n";
    // Twenty lines with text, but two blank ones between 19 and 20 make 22, so this fails only if
    // inner blank lines are counted.
    std::string twentyWithBlankLines;
    for (int i = 1; i <= 19; ++i)
        twentyWithBlankLines += std::to_string(i) + "\n";
    twentyWithBlankLines += "\n\n20";
    // The first rows are broken UTF-8: a lone byte, a wrong second byte, an overlong form, a
    // surrogate and a character cut short. Control characters follow, among them U+009B, which is
    // valid UTF-8 but still refused. The text with a zero byte needs its length given, or the
    // string would end at "a". The 2001 characters are one over the limit.
    for (const std::string& element :
         {std::string("caf\xE9"), std::string("\xC3\x28"), std::string("\xC0\xAF"),
          std::string("\xED\xA0\x80"), std::string("ends in half a character \xE4\xBF"),
          std::string("a \x1B[2J clear screen"), std::string("a\0b", 3), std::string("\x7F"),
          std::string("\xC2\x9B"), std::string("a\fb"),
          // Line and paragraph separators, which the window's log shows as
          // line breaks, unindented.
          std::string("Bug fixes\u2029Download Verified"), std::string("a\u2028b"),
          // Changes of direction, which would show "setup\u202Etxt.exe" as
          // "setupexe.txt", and an isolate that is never closed.
          std::string("setup\u202Etxt.exe"), std::string("a\u2066b"), std::string("\u202A"),
          repeated("é", 2001), twentyOneLines, twentyWithBlankLines}) {
        TUpdateInfo info{{1, 2}, 3.0, "old", std::nullopt, "old notes"};
        EXPECT_THROW(ParseUpdateInfoText("[update]<ver>2.0.0.0</ver><date>1/1/2025</date><notes>" +
                                             element + "</notes>[/update]",
                                         "Update", dayMonthYear(), info),
                     EConvertError)
            << element;
        EXPECT_EQ(info.URL, "old");
        EXPECT_EQ(info.Notes, "old notes");
    }
}

// Right-to-left notes need no change of direction, and may mark one beside a
// number.
TEST(ParseUpdateInfo, KeepsRightToLeftNotesWithTheirDirectionMarks) {
    // The text holds Hebrew letters and two U+200F marks. These must come back unchanged, unlike
    // the overrides, embeddings and isolates refused above, so the check cannot simply refuse
    // every invisible direction character.
    TUpdateInfo info;
    const std::string notes = "\u05EA\u05D9\u05E7\u05D5\u05E0\u05D9\u05DD \u200F2.0\u200F";
    ASSERT_TRUE(ParseUpdateInfoText("[update]<ver>2.0.0.0</ver><date>1/1/2025</date><notes>" +
                                        notes + "</notes>[/update]",
                                    "Update", dayMonthYear(), info));
    EXPECT_EQ(info.Notes, notes);
}

TEST(ParseUpdateInfo, GivesTheNotesFirstLine) {
    TUpdateInfo info;
    // Without notes the first line is an empty string, so a caller need not test for notes
    // beforehand.
    EXPECT_EQ(info.NotesFirstLine(), "");
    ASSERT_TRUE(ParseUpdateInfoText(
        "[update]<ver>2.0.0.0</ver><date>1/1/2025</date><notes>\r\n  Faster checks.\r\n"
        "Fewer clicks.</notes>[/update]",
        "Update", dayMonthYear(), info));
    // The leading blank line is gone, but the indentation of the first line with text is kept, and
    // no CR is left at its end.
    EXPECT_EQ(info.NotesFirstLine(), "  Faster checks.");
}

// The window's field shows the address and gives it back as it is, or the
// download button could not tell it from an address the user typed.
TEST(ParseUpdateInfo, RefusesAnAddressTheFieldCannotShowAsItIs) {
    const std::string head = "[update]<ver>2.0.0.0</ver><date>1/1/2025</date><url>http://e/";
    // The row with 300 letters puts its control character after byte 255, where the address is
    // cut. It must still be refused, so the check has to cover the address as written and not just
    // the part that is kept.
    for (const std::string& bytes :
         {std::string("\xFF"), std::string("\xC3"), std::string("\xC0\xAF"),
          std::string("\xED\xA0\x80"), std::string("a\0b", 3), std::string("\t"),
          std::string("\r\n"), std::string("\x7F"), std::string("\u2028"), std::string("\u2029"),
          std::string(300, 'x') + "\x01",
          // The rule of the notes: C1 controls (U+0085 is a line break to
          // some readers) and changes of direction.
          std::string("\xC2\x85"), std::string("\xC2\x9B"), std::string("\u202E"),
          std::string("\u2067")}) {
        TUpdateInfo info{{1, 2}, 3.0, "old", std::nullopt, ""};
        // The bytes are printed in escaped form on failure, because many of them are invisible or
        // not valid text.
        EXPECT_THROW(
            ParseUpdateInfoText(head + bytes + "</url>[/update]", "Update", dayMonthYear(), info),
            EConvertError)
            << testing::PrintToString(bytes);
        EXPECT_EQ(info.URL, "old");
        EXPECT_EQ(info.Version, (TFileVersion{1, 2}));
    }
    // A blank, a direction mark and characters beyond the first plane are shown
    // as they are.
    TUpdateInfo info;
    // The counterpart to the refusals: a no-break space, a plain blank, a U+200F mark and a
    // four-byte character all come back byte for byte.
    ASSERT_TRUE(ParseUpdateInfoText(head + "\xC2\xA0 \u200F\xF0\x9F\x98\x80</url>[/update]",
                                    "Update", dayMonthYear(), info));
    EXPECT_EQ(info.URL, "http://e/\xC2\xA0 \u200F\xF0\x9F\x98\x80");
}

TEST(ParseUpdateInfo, LowerCasesTheSectionName) {
    TUpdateInfo info;
    // The caller's "MyApp" is put in small letters before the search, so it finds "[myapp]". The
    // text itself is not converted, so a publisher has to write the section name in small letters.
    const auto log = ParseUpdateInfoText("[myapp]<ver>1.0.0.0</ver><date>1/1/2025</date>[/myapp]",
                                         "MyApp", dayMonthYear(), info);
    ASSERT_TRUE(log.has_value());
    EXPECT_EQ((*log)[0], "Version:1.0.0.0");
}

} // namespace
