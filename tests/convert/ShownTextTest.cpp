/*
 * Checks how QuotedForShowing turns raw bytes into a quote, by comparing its result with the exact
 * text the table gives.
 */
#include "convert/ShownText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct QuotedCase {
    std::string text;
    std::string quoted;
};

class Quoted : public testing::TestWithParam<QuotedCase> {};

// Whatever the file holds, the quote stays one line of text that shows what
// it quotes, in the order it stands.
TEST_P(Quoted, ShowsTheTextOnOneLine) {
    EXPECT_EQ(QuotedForShowing(GetParam().text), GetParam().quoted);
}

// Readable UTF-8 stays as it is, while control bytes, broken UTF-8, direction marks and line
// separators are escaped byte by byte. The backslash is escaped too, so \x41 in the text becomes
// \x5Cx41 and cannot pass for an escape. A hundred letters fit; a longer run is cut there, with
// dots after the closing quote.
INSTANTIATE_TEST_SUITE_P(
    Texts, Quoted,
    testing::Values(QuotedCase{"2026-02-30", "'2026-02-30'"},
                    QuotedCase{"Caf\xC3\xA9 \xD7\xA9", "'Caf\xC3\xA9 \xD7\xA9'"},
                    QuotedCase{"", "''"},
                    QuotedCase{"9.0<date>\nFound New Version", "'9.0<date>\\x0AFound New Version'"},
                    QuotedCase{"a\r\x1B[2Jb\t", "'a\\x0D\\x1B[2Jb\\x09'"},
                    QuotedCase{"\xAE"
                               "2026",
                               "'\\xAE2026'"},
                    QuotedCase{"\xC3", "'\\xC3'"}, QuotedCase{"it's \\x41", "'it\\x27s \\x5Cx41'"},
                    QuotedCase{"exe.\xE2\x80\xAEtxt", "'exe.\\xE2\\x80\\xAEtxt'"},
                    QuotedCase{"\xC2\x85\xE2\x80\xA8", "'\\xC2\\x85\\xE2\\x80\\xA8'"},
                    QuotedCase{std::string(100, 'a'), "'" + std::string(100, 'a') + "'"},
                    QuotedCase{std::string(1 << 20, 'a'), "'" + std::string(100, 'a') + "'..."}));

} // namespace
