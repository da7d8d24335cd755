#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text from people is Unicode: a date's separator or mark is a character, which
// in UTF-8 may take several bytes.

// The characters of UTF-8 text; nothing when the bytes are not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

std::string EncodeUtf8(std::u32string_view text);

// Marks that steer how text is shown and have no look of their own: the
// direction marks (U+200E, U+200F, U+061C), embeddings and isolates, joiners and
// the byte-order mark. Regional date formats put them beside separators.
bool IsFormatMark(char32_t c);
