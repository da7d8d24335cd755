/*
 * Turns the host text of an address into its one written form, choosing between a bracketed IPv6
 * address, an IPv4 address and a name.
 */
#include "address/Host.h"

#include "address/AddressError.h"
#include "address/DomainName.h"
#include "address/IpAddress.h"
#include "address/PercentEncoding.h"

#include <algorithm>

namespace {

bool isForbiddenInHost(char c) {
    constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || kForbidden.find(c) != std::string_view::npos;
}

} // namespace

std::string ParsedHost(std::string_view text) {
    if (text.starts_with('[')) {
        if (!text.ends_with(']'))
            throw EAddressError("the address's IPv6 host has no closing \"]\"");
        // Appended apart: GCC 12 at -O3 warns, wrongly, of an overlap in "[" + address.
        std::string address = "[";
        // The text starts with "[" and ends with "]", so it has at least two characters and the
        // subtraction cannot wrap.
        address.append(IPv6Address(text.substr(1, text.size() - 2))).append("]");
        return address;
    }
    // Decoding comes before the character check, so "%2F" is refused as "/". It happens once:
    // "%2541" becomes "%41", whose "%" is refused.
    const std::string name = DomainToAscii(PercentDecoded(text));
    if (name.empty())
        throw EAddressError("the address has no host");
    if (std::any_of(name.begin(), name.end(), isForbiddenInHost))
        throw EAddressError("the address's host holds a character no host name has");
    return EndsInANumber(name) ? IPv4Address(name) : name;
}
