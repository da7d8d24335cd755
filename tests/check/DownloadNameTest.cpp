#include "check/DownloadName.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFileName, KeepsNothingAFolderOrWindowsWouldTakeAmiss) {
    const struct {
        std::string segment;
        const char* name;
    } cases[] = {
        {"setup.exe", "setup.exe"},
        {"Größe 2.0.zip", "Größe 2.0.zip"},
        {"../../x.exe", "_.._x.exe"},
        {"..\\..\\x.exe", "_.._x.exe"},
        {"a<b>c:d\"e|f?g*h.txt", "a_b_c_d_e_f_g_h.txt"},
        {std::string("a\0b\x1f\x7f.exe", 9), "a_b__.exe"},
        {".hidden", "hidden"},
        {"setup.exe. . ", "setup.exe"},
        {"con", "_con"},
        {"CON.exe", "_CON.exe"},
        {"nul.tar.gz", "_nul.tar.gz"},
        {"com1.txt", "_com1.txt"},
        {"LPT9", "_LPT9"},
        {"com10.txt", "com10.txt"},
        {"console.exe", "console.exe"},
        {"..", "download"},
        {"", "download"},
        {" . ", "download"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SafeFileName(row.segment), row.name) << row.segment;
}

TEST(SafeFileName, CutsALongNameWhereACharacterBegins) {
    EXPECT_EQ(SafeFileName(std::string(300, 'a')), std::string(200, 'a'));
    const std::string name = SafeFileName("a" + std::string(150, '\xC3') + "\xBC");
    EXPECT_LE(name.size(), 200u);
    EXPECT_EQ(SafeFileName("a" + std::string(99, ' ') + "\xC3\xBC" + std::string(200, 'x')).size(),
              200u);
}

TEST(NumberedFileName, NumbersBeforeTheExtension) {
    EXPECT_EQ(NumberedFileName("setup.exe", 1), "setup (1).exe");
    EXPECT_EQ(NumberedFileName("update-checker.tar.gz", 2), "update-checker.tar (2).gz");
    EXPECT_EQ(NumberedFileName("download", 3), "download (3)");
}

} // namespace
