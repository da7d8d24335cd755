#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Release notes: a few lines of plain text the publisher writes for users
// beside a release, which a check logs and a notification may show.

// What a reader takes, counted in the notes as kept (a line break counts as
// one character): more fails the check, so that a publisher learns of it from
// the tool rather than from users who see a part.
inline constexpr std::size_t kMaxNotesLines = 20;
inline constexpr std::size_t kMaxNotesCharacters = 2000;

// The notes as kept from the <notes> element's text: lines end in LF, whether
// written with CR LF, LF or CR; blanks and tabs at the ends of lines are
// dropped, and so are blank lines before the first line and after the last.
// Empty when the text holds nothing else. Raises EConvertError, saying why,
// for text that is not UTF-8, that holds a control character other than a tab
// or a line end, or a line or paragraph separator (U+2028, U+2029), or that is
// over the limits. Linear in the text's length.
std::string ReadNotes(std::string_view text);

// The lines a check logs of kept notes: the first after "Notes:", each further
// one on a line of its own, indented, so that no line of the publisher's reads
// as a line of the check's own. None for empty notes.
std::vector<std::string> NotesLogLines(std::string_view notes);
