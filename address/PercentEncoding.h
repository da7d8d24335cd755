#pragma once

#include <string>
#include <string_view>

// Percent-encoding as browsers write addresses: what an address cannot hold
// as it stands (blanks, bytes beyond ASCII, the characters " < > \ ^ ` { | },
// and a "%" that begins no escape) encoded; every other character, escapes
// included, kept. Control characters are not encoded: no address holds them.
std::string PercentEncoded(std::string_view text);

// Percent escapes decoded; a "%" that begins none stays as it is.
std::string PercentDecoded(std::string_view text);

// Escapes in one spelling: those of unreserved characters (letters, digits,
// "-", ".", "_", "~") decoded, the others in upper case.
std::string NormalEscapes(std::string_view text);

// RFC 3986's removal of dot segments ("." and ".."), on a path that begins with "/".
std::string WithoutDotSegments(std::string_view path);
