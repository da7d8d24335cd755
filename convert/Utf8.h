#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Text from people is Unicode: a date's separator or mark is a character, which
// in UTF-8 may take several bytes.

// The characters of UTF-8 text; nothing when the bytes are not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// The character whose UTF-8 bytes begin at `at`, and how many bytes it takes;
// nothing when the bytes there are not a well-formed character.
std::optional<std::pair<char32_t, std::size_t>> Utf8CharacterAt(std::string_view text,
                                                                std::size_t at);

std::string EncodeUtf8(std::u32string_view text);

// The beginning of UTF-8 text, at most `length` bytes, that ends where a
// character ends.
std::string_view Utf8Prefix(std::string_view text, std::size_t length);

// Marks that steer how text is shown and have no look of their own: the
// direction marks (U+200E, U+200F, U+061C), embeddings and isolates, joiners and
// the byte-order mark. Regional date formats put them beside separators.
bool IsFormatMark(char32_t c);
