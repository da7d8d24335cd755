#pragma once

#include <string>
#include <string_view>

// The host of an http or https address, as browsers read it and write it: an
// IPv6 address between brackets in its one spelling; otherwise the text's
// escapes decoded and the name converted to ASCII (DomainToAscii), refused
// when it holds a character no host name may hold, and read as an IPv4
// address when its last label is a number. Raises EAddressError, saying why.
// Linear in the text's length.
std::string ParsedHost(std::string_view text);
