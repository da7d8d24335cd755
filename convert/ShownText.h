#pragma once

#include <optional>
#include <string>
#include <string_view>

// What text from outside the program (the update-information file, a host's
// names) may not bring into what the program shows: its log, a field, a
// notification, a balloon, standard output, a title. Such text is refused,
// never shown in part or with a character dropped:
// - controls (C0, DEL and C1), which a terminal acts on and which readers
//   show as nothing, or as a line break of their own (U+0085);
// - the line and paragraph separators (U+2028, U+2029), shown as line breaks;
// - the embeddings, overrides and isolates of a direction (U+202A to U+202E,
//   U+2066 to U+2069), which make the characters after them read in another
//   order than they stand in, so that "exe.txt" can show as "txt.exe". The
//   direction marks (U+200E, U+200F, U+061C) stay: they order only the
//   characters beside them, as right-to-left text needs.
// A tab and a line end are controls too: text made of lines allows them
// where its reader takes them.
bool IsUnshownCharacter(char32_t c);

// The first character of the text that IsUnshownCharacter refuses, other
// than those `allowed` lists; nothing when there is none.
std::optional<char32_t> FirstUnshownCharacter(std::u32string_view text,
                                              std::u32string_view allowed = {});

// The text with U+FFFD in place of each character IsUnshownCharacter refuses
// and of each byte that is not UTF-8: for a message of one line that quotes
// outside text, such as a value of the update-information file that could
// not be read, so that the quote can neither act on a terminal nor reorder or
// break the line it stands in.
std::string WithUnshownReplaced(std::string_view text);
