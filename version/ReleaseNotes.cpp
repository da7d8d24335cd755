/*
 * Turns the publisher's notes into bounded text with LF line ends, and splits that text into log
 * lines. ReadNotes decodes to code points first, so its checks and limits work on characters
 * rather than bytes, and encodes the result again. NotesLogLines splits at LF alone, so it relies
 * on ReadNotes having replaced every CR.
 */
#include "version/ReleaseNotes.h"

#include "convert/ConvertError.h"
#include "convert/ShownText.h"
#include "convert/Utf8.h"

#include <cstdio>

namespace {

constexpr std::string_view kFurtherLineIndent = "  ";

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::string codePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

} // namespace

std::string ReadNotes(std::string_view text) {
    const std::optional<std::u32string> characters = DecodeUtf8(text);
    if (!characters)
        throw EConvertError("the release notes are not UTF-8 text");
    std::u32string kept;
    std::size_t lines = 0;
    // Blank lines are kept only between lines with text.
    std::size_t blankLines = 0;
    const std::u32string_view all = *characters;
    // Runs one step past the last character, so that a last line without a line end is handled
    // like the others.
    for (std::size_t start = 0, i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != U'\n' && all[i] != U'\r') {
            // A tab is text; line ends were taken above.
            if (all[i] != U'\t' && IsUnshownCharacter(all[i]))
                throw EConvertError("the release notes hold " + codePoint(all[i]) +
                                    ", a control character, a separator or a change of "
                                    "direction: they are plain text in lines");
            continue;
        }
        std::size_t end = i;
        while (end > start && isBlank(all[end - 1]))
            --end;
        // CR LF is one line end; taken as two it would add a blank line after each line.
        if (i + 1 < all.size() && all[i] == U'\r' && all[i + 1] == U'\n')
            ++i;
        const std::u32string_view line = all.substr(start, end - start);
        start = i + 1;
        if (line.empty()) {
            blankLines += lines > 0 ? 1 : 0;
            continue;
        }
        // Breaks are written only once a line with text follows, so blank lines at the end vanish.
        // For "a", two blank lines and "b", the "b" brings 3 breaks and lines goes from 1 to 4.
        const std::size_t breaks = lines > 0 ? blankLines + 1 : 0;
        lines += breaks > 0 ? breaks : 1;
        blankLines = 0;
        if (lines > kMaxNotesLines)
            throw EConvertError("the release notes are longer than " +
                                std::to_string(kMaxNotesLines) + " lines");
        if (kept.size() + breaks + line.size() > kMaxNotesCharacters)
            throw EConvertError("the release notes are longer than " +
                                std::to_string(kMaxNotesCharacters) + " characters");
        kept.append(breaks, U'\n').append(line);
    }
    return EncodeUtf8(kept);
}

std::vector<std::string> NotesLogLines(std::string_view notes) {
    if (notes.empty())
        return {};
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = notes.find('\n');; end = notes.find('\n', start)) {
        const std::string_view line = notes.substr(start, end - start);
        lines.push_back(std::string(lines.empty() ? "Notes:" : kFurtherLineIndent).append(line));
        // For the last line end is npos, and substr above has stopped at the end of the notes.
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}
