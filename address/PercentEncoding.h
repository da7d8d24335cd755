#pragma once

#include <string>
#include <string_view>

// The characters each part of an address holds percent-encoded, as the URL
// standard's encode sets say: control characters, bytes beyond ASCII and, for
// each part, those it cannot hold as they stand. Every other character,
// escapes and a "%" that begins none included, is kept.
enum class TEncodeSet {
    Fragment, // and " < > `, and the blank
    Query,    // and " # < > ', and the blank
    Path,     // the query's, but for ', and ? ^ ` { }
    UserInfo, // the path's, and / : ; = @ [ \ ] |
};

std::string PercentEncoded(std::string_view text, TEncodeSet set);

// Percent escapes decoded; a "%" that begins none stays as it is.
std::string PercentDecoded(std::string_view text);
