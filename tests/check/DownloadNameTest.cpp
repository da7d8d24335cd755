/*
 * Tests how SafeFileName turns arbitrary bytes into a file name of at most 200 bytes, and how
 * NumberedFileName adds a number to a name within the same limit. Tables pair an input with the
 * exact name expected, and expectNames runs those for SafeFileName. The rows together fix an
 * order: marks that show nothing go before the trimming and the device check, and the device check
 * holds for the name as it stands after a cut.
 */
#include "check/DownloadName.h"

#include <gtest/gtest.h>

namespace {

std::string times(int count, std::string_view text) {
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

struct NameCase {
    const char* why;
    std::string segment;
    std::string name;
};

void expectNames(const std::vector<NameCase>& cases) {
    for (const NameCase& row : cases) {
        const std::string name = SafeFileName(row.segment);
        EXPECT_EQ(name, row.name) << row.why;
        // The limit is in bytes, not characters, and is checked on each row, not just the long
        // ones.
        EXPECT_LE(name.size(), 200u) << row.why;
    }
}

TEST(SafeFileName, KeepsNothingAFolderOrWindowsWouldTakeAmiss) {
    // In ../../x.exe the slashes become underscores, giving .._.._x.exe, and then the leading dots
    // go. A reserved character of several bytes gives one underscore, as the C1 control shows. The
    // row with a zero byte states its length of 9, since a plain literal would end at that byte. A
    // name with nothing left becomes download.
    expectNames({
        {"a plain name", "setup.exe", "setup.exe"},
        {"text beyond ASCII", "Größe 2.0.zip", "Größe 2.0.zip"},
        {"separators", "../../x.exe", "_.._x.exe"},
        {"Windows' separators", "..\\..\\x.exe", "_.._x.exe"},
        {"what Windows reserves", "a<b>c:d\"e|f?g*h.txt", "a_b_c_d_e_f_g_h.txt"},
        {"C0 controls and DEL", std::string("a\0b\x1f\x7f.exe", 9), "a_b__.exe"},
        {"a C1 control", "a\xC2\x85z.exe", "a_z.exe"},
        {"line and paragraph separators", "a\xE2\x80\xA8z\xE2\x80\xA9.exe", "a_z_.exe"},
        {"a leading dot", ".hidden", "hidden"},
        {"trailing dots and blanks", "setup.exe. . ", "setup.exe"},
        {"only dots", "..", "download"},
        {"nothing", "", "download"},
        {"dots and blanks", " . ", "download"},
    });
}

// What shows nothing is dropped, so that the name shown is the name kept: a
// right-to-left override would show "setuptxt.exe" as "setupexe.txt".
TEST(SafeFileName, DropsWhatShowsNothing) {
    // Dropping comes before trimming: once the zero-width space behind it goes, the last dot is at
    // the end and is trimmed as well.
    expectNames({
        {"right-to-left override", "setup\xE2\x80\xAEtxt.exe", "setuptxt.exe"},
        {"embeddings and their end", "a\xE2\x80\xAA\xE2\x80\xABz\xE2\x80\xAC.exe", "az.exe"},
        {"isolates", "a\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8z\xE2\x81\xA9.exe", "az.exe"},
        {"Arabic letter mark", "a\xD8\x9Cz.exe", "az.exe"},
        {"zero-width space, joiners, marks",
         "a\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D\xE2\x80\x8E"
         "\xE2\x80\x8Fz.exe",
         "az.exe"},
        {"word joiner", "a\xE2\x81\xA0z.exe", "az.exe"},
        {"byte-order mark", "\xEF\xBB\xBFsetup.exe", "setup.exe"},
        {"soft hyphen", "set\xC2\xADup.exe", "setup.exe"},
        {"variation selector", "a\xEF\xB8\x8Fz.exe", "az.exe"},
        {"tag characters", "a\xF3\xA0\x80\x81\xF3\xA0\x81\xBFz.exe", "az.exe"},
        {"Hangul filler", "a\xE3\x85\xA4z.exe", "az.exe"},
        {"a trailing dot behind a mark", "setup.exe.\xE2\x80\x8B", "setup.exe"},
        {"nothing but marks", "\xE2\x80\xAE\xE2\x80\x8B", "download"},
    });
}

TEST(SafeFileName, MakesAnyBytesUtf8) {
    // Bytes that form no character become one underscore apiece: the three of a surrogate give
    // three. Some literals are split because a hex escape takes in the hex digits that follow it,
    // so \xFE and the a after it would merge.
    expectNames({
        {"bytes of no character",
         "\xFF\xFE"
         "a.exe",
         "__a.exe"},
        {"Latin-1",
         "Gr\xF6\xDF"
         "e.zip",
         "Gr__e.zip"},
        {"an overlong slash",
         "a\xC0\xAF"
         "b.exe",
         "a__b.exe"},
        {"a surrogate", "a\xED\xA0\x80.exe", "a___.exe"},
        {"a character cut short at the end", "a.ex\xE2\x80", "a.ex__"},
        {"beyond Unicode", "a\xF4\x90\x80\x80.exe", "a____.exe"},
    });
}

TEST(SafeFileName, NamesNoWindowsDevice) {
    // The part before the first dot decides, without its trailing blanks and in either case: "con
    // .exe" counts as con, while setup.con and "com1 x.exe" do not count.
    expectNames({
        {"con", "con", "_con"},
        {"with an extension", "CON.exe", "_CON.exe"},
        {"with two extensions", "nul.tar.gz", "_nul.tar.gz"},
        {"blanks before the dot", "con .exe", "_con .exe"},
        {"several blanks", "aux   .txt", "_aux   .txt"},
        {"dots after it", "nul...txt", "_nul...txt"},
        {"trailing blanks", "PRN  ", "_PRN"},
        {"com1", "com1.txt", "_com1.txt"},
        {"com0", "COM0", "_COM0"},
        {"lpt9", "LPT9", "_LPT9"},
        {"superscript one", "COM\xC2\xB9.exe", "_COM\xC2\xB9.exe"},
        {"superscript two", "com\xC2\xB2", "_com\xC2\xB2"},
        {"superscript three", "lpt\xC2\xB3.txt", "_lpt\xC2\xB3.txt"},
        {"the console's input", "CONIN$.exe", "_CONIN$.exe"},
        {"the console's output", "conout$", "_conout$"},
        {"two digits", "com10.txt", "com10.txt"},
        {"superscript four", "com\xE2\x81\xB4.txt", "com\xE2\x81\xB4.txt"},
        {"a longer word", "console.exe", "console.exe"},
        {"a blank inside", "com1 x.exe", "com1 x.exe"},
        {"a device after a dot", "setup.con", "setup.con"},
        {"a mark inside", "c\xE2\x80\x8Bon.exe", "_con.exe"},
    });
}

// A cut takes the end of the stem, never a part of a character, and keeps the
// extension.
TEST(SafeFileName, CutsALongNameAtTheEndOfItsStem) {
    // 196 and 4 make 200, exactly the limit.
    const std::string at = times(196, "a") + ".exe";
    // With two-byte characters, 1 + 97 * 2 + 4 is 199 and one more would give 201, so the name
    // ends up short of the limit. The row starting with con is no device until the cut removes its
    // x; then the underscore costs one more blank: 1 + 3 + 192 + 4 = 200.
    expectNames({
        {"exactly at the limit", at, at},
        {"one byte over", "b" + at, "b" + times(195, "a") + ".exe"},
        {"the whole stem", times(300, "a") + ".exe", at},
        {"back over a character of two bytes", "a" + times(150, "\xC3\xBC") + ".exe",
         "a" + times(97, "\xC3\xBC") + ".exe"},
        {"back over a character of four bytes", "a" + times(60, "\xF0\x9F\x98\x80") + ".msi",
         "a" + times(48, "\xF0\x9F\x98\x80") + ".msi"},
        {"a compressed archive's two extensions", times(300, "x") + ".tar.gz",
         times(193, "x") + ".tar.gz"},
        {"no extension", times(250, "a"), times(200, "a")},
        {"an extension too long to be a type's", "a." + times(300, "b"), "a." + times(198, "b")},
        {"a cut that leaves blanks at the end", times(199, "a") + " " + times(10, "b"),
         times(199, "a")},
        {"a device's name cut", "con" + times(197, " ") + "x.exe",
         "_con" + times(192, " ") + ".exe"},
        {"marks do not count", times(196, "a") + times(10, "\xE2\x80\x8B") + ".exe", at},
    });
}

TEST(NumberedFileName, NumbersBeforeTheExtension) {
    // A full name gives up part of its stem for the number: 192 + 4 + 4 and 189 + 7 + 4 are both
    // 200. In tar.gz and TAR.XZ the two endings count as one extension, but in zip.gz only the
    // last does. Thirty letters after a dot are taken as no extension, so the number goes at the
    // end.
    const std::string full = times(196, "a") + ".exe";
    const struct {
        std::string name;
        int n;
        std::string numbered;
    } cases[] = {
        {"setup.exe", 1, "setup (1).exe"},
        {"download", 3, "download (3)"},
        {"update-checker-2.0.tar.gz", 2, "update-checker-2.0 (2).tar.gz"},
        {"x.TAR.XZ", 1, "x (1).TAR.XZ"},
        {"notes.tar", 1, "notes (1).tar"},
        {"x.zip.gz", 1, "x.zip (1).gz"},
        {"a." + times(30, "b"), 1, "a." + times(30, "b") + " (1)"},
        {full, 1, times(192, "a") + " (1).exe"},
        {full, 1000, times(189, "a") + " (1000).exe"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(NumberedFileName(row.name, row.n), row.numbered) << row.name;
}

} // namespace
