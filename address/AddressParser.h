#pragma once

#include "address/TWebAddress.h"

#include <string>
#include <string_view>

// The URL standard's parser, for the two schemes the program fetches: the
// text read as browsers read it, alone or against `base` (a redirect's
// Location against the address that sent it). Raises EAddressError, saying
// why, for text that is not an http or https address with a host, and for
// port 0, which no server listens on. Linear in the text's length.
TWebAddress ParsedAddress(std::string_view text, const TWebAddress* base);

// The text as browsers take it before they read it: C0 controls and blanks
// around it dropped, tabs and line breaks anywhere removed.
std::string Cleaned(std::string_view text);

// Where the scheme that begins the text ends (its ":"); npos when the text
// does not begin with one.
std::size_t SchemeEnd(std::string_view text);
