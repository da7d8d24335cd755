#pragma once

#include <string>
#include <string_view>

// IP addresses in a host, read as browsers read them. Each is linear in the
// text's length.

// Whether a host name's last label (a final "." aside) is a number, decimal,
// octal or hexadecimal: such a host is an IPv4 address or nothing.
bool EndsInANumber(std::string_view host);

// The IPv4 address a host names, in one to four numbers ("127.1",
// "0x7f.0.0.1", "2130706433" are all 127.0.0.1), written in dotted decimal.
// Raises EAddressError for a number out of range or a part that is no number.
std::string IPv4Address(std::string_view host);

// Whether the host is an IPv4 address as IPv4Address writes it.
bool IsDottedDecimal(std::string_view host);

// The IPv6 address written between a host's brackets, in its one spelling:
// lower-case hexadecimal, leading zeros dropped, the first longest run of
// zeros written "::", and an IPv4 tail written in hexadecimal as the rest.
// Raises EAddressError for text that is not an IPv6 address; a zone ("%eth0")
// is none.
std::string IPv6Address(std::string_view text);
