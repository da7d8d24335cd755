#pragma once

#include <optional>
#include <string>
#include <string_view>

// Punycode (RFC 3492), the ASCII spelling of a host name's label beyond ASCII,
// without its "xn--". Both cost time in the label's length times the number
// of its distinct characters, and more for a label of repeated insertions:
// callers keep labels to a host name's 63 characters.

// Nothing when the label is too long to encode.
std::optional<std::string> PunycodeEncoded(std::u32string_view label);

// Nothing for text that is not Punycode, or that decodes to a code point that
// is no character (a surrogate, a value beyond Unicode) or to ASCII, which
// Punycode never encodes.
std::optional<std::u32string> PunycodeDecoded(std::string_view text);
