/*
 * Checks how four-part version text becomes two 32-bit words and back, and how two such versions
 * compare. Each accepted text is parsed by StrToVersion and printed again by VersionToStr, so one
 * row covers both directions; the refused ones must raise EConvertError. IsNewerVersion gets its
 * operands through StrToVersion, so its rows rely on that parsing. ParseVersionSetting is stricter
 * and returns an empty optional where StrToVersion would raise or wrap a number.
 */
#include "version/FileVersion.h"

#include "convert/ConvertError.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    TFileVersion version;
    const char* printed;
};

class StrToVersionParses : public testing::TestWithParam<ParseCase> {};

TEST_P(StrToVersionParses, GivesTheWordsAndPrintsBack) {
    // Starts from junk values so that a word StrToVersion failed to write would show in the
    // comparison.
    TFileVersion version{0xDEAD, 0xBEEF};
    StrToVersion(GetParam().text, version);
    EXPECT_EQ(version, GetParam().version);
    EXPECT_EQ(VersionToStr(version), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StrToVersionParses,
    testing::Values(ParseCase{"2.1.0.15", {2 * 65536 + 1, 15}, "2.1.0.15"},
                    ParseCase{"1.00.000.0", {65536, 0}, "1.0.0.0"},
                    ParseCase{" 1.2.3.4", {65536 + 2, 3 * 65536 + 4}, "1.2.3.4"},
                    ParseCase{"1. 2. 3. 4", {65536 + 2, 3 * 65536 + 4}, "1.2.3.4"},
                    ParseCase{"1.65536.0.0", {65536, 0}, "1.0.0.0"},
                    ParseCase{"-1.0.0.0", {0xFFFF0000u, 0}, "65535.0.0.0"},
                    ParseCase{"$10.x1.0X2.0x3", {16 * 65536 + 1, 2 * 65536 + 3}, "16.1.2.3"},
                    ParseCase{"65535.65535.65535.65535",
                              {0xFFFFFFFFu, 0xFFFFFFFFu},
                              "65535.65535.65535.65535"}));

class StrToVersionRejects : public testing::TestWithParam<const char*> {};

TEST_P(StrToVersionRejects, RaisesAndLeavesTheVersionAlone) {
    TFileVersion version{7, 9};
    EXPECT_THROW(StrToVersion(GetParam(), version), EConvertError);
    EXPECT_EQ(version, (TFileVersion{7, 9}));
}

// A blank before a number is accepted in the table above, but a blank after the last one is
// refused here.
INSTANTIATE_TEST_SUITE_P(Texts, StrToVersionRejects,
                         testing::Values("1.2.3", "1.2.3.4.5", "1..3.4", "1.2.3.4 ", "\t1.2.3.4",
                                         "1.2.3.", ".1.2.3", "a.b.c.d", "1.2.3.99999999999",
                                         "1.2.3.4\n", "1,2,3,4"));

TEST(StrToVersion, EmptyTextLeavesTheVersionAlone) {
    TFileVersion version{7, 9};
    StrToVersion("", version);
    EXPECT_EQ(version, (TFileVersion{7, 9}));
}

struct NewerCase {
    const char* current;
    const char* candidate;
    bool newer;
};

class IsNewerVersionCompares : public testing::TestWithParam<NewerCase> {};

TEST_P(IsNewerVersionCompares, AsUnsignedWords) {
    TFileVersion current;
    TFileVersion candidate;
    StrToVersion(GetParam().current, current);
    StrToVersion(GetParam().candidate, candidate);
    EXPECT_EQ(IsNewerVersion(current, candidate), GetParam().newer);
}

// Signed comparison would get two rows wrong: 65535.0.0.0 has the first word 0xFFFF0000 and
// 1.0.32768.0 the second word 0x80000000, both negative as signed values, yet both must count as
// newer.
INSTANTIATE_TEST_SUITE_P(Pairs, IsNewerVersionCompares,
                         testing::Values(NewerCase{"1.0.0.0", "1.0.0.1", true},
                                         NewerCase{"1.0.0.1", "1.0.0.1", false},
                                         NewerCase{"2.0.0.0", "1.9.9.9", false},
                                         NewerCase{"1.0.0.0", "65535.0.0.0", true},
                                         NewerCase{"1.0.65535.0", "1.1.0.0", true},
                                         NewerCase{"1.0.0.0", "0.0.0.0", false},
                                         NewerCase{"1.0.0.0", "1.0.32768.0", true}));

// The program's own settings hold a version as VersionToStr wrote it; any
// other text is no version, where the update file's reader would make one.
TEST(ParseVersionSetting, ReadsOnlyFourDecimalNumbersOfSixteenBits) {
    EXPECT_EQ(ParseVersionSetting("2.1.0.15"), (TFileVersion{0x0002'0001, 0x0000'000F}));
    EXPECT_EQ(ParseVersionSetting("65535.0.65535.0"), (TFileVersion{0xFFFF'0000, 0xFFFF'0000}));
    EXPECT_EQ(ParseVersionSetting("0.0.0.0"), TFileVersion{});
    // Leading zeros pass up to five digits in a number; "000001", with six, is among the refused
    // texts below.
    EXPECT_EQ(ParseVersionSetting("01.2.3.00004"), (TFileVersion{0x0001'0002, 0x0003'0004}));
    for (const std::string_view text : std::initializer_list<std::string_view>{
             "", "-1.1.0.0", "+1.1.0.0", "65536.0.0.0", "1.0.0.65536", "0x1.1.0.0", "1.2.3",
             "1.2.3.4.5", "1.2.3.4.", ".1.2.3", "1..2.3", " 1.2.3.4", "1.2.3.4 ", "1. 2.3.4",
             "000001.2.3.4", "1.2.3.4x", "\xD9\xA1.2.3.4", std::string_view("1.2.3.4\0", 8)}) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(ParseVersionSetting(text), std::nullopt);
    }
}

} // namespace
