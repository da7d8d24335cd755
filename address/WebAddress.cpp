#include "address/WebAddress.h"

#include "address/AddressError.h"
#include "address/AddressParser.h"
#include "address/IpAddress.h"
#include "address/PercentEncoding.h"
#include "convert/Ascii.h"

#include <algorithm>

namespace {

// Whether typed text begins with its scheme: "host:8080/..." is a host and
// its port.
bool writesScheme(std::string_view text) {
    const std::size_t colon = SchemeEnd(text);
    if (colon == std::string_view::npos)
        return false;
    const std::string_view after = text.substr(colon + 1);
    return !IsAsciiNumber(after.substr(0, after.find_first_of("/\\?#")));
}

// Without a scheme, the host may say which protocol is meant, as browsers and
// curl guess it.
bool namesAnotherProtocol(std::string_view text) {
    const std::string lower = AsciiLowerCase(text.substr(0, 5));
    for (const std::string_view protocol : {"ftp.", "dict.", "ldap.", "imap.", "smtp.", "pop3."})
        if (lower.starts_with(protocol))
            return true;
    return false;
}

// Whether a label of a host name is a number to Qt's IPv4 reader, which takes
// "0b" binary besides the forms of the URL standard (and a leading "+", which
// no label of a name has).
bool numberToQt(std::string_view label) {
    const auto all = [&label](std::size_t from, auto digit) {
        return label.size() > from &&
               std::all_of(label.begin() + static_cast<std::ptrdiff_t>(from), label.end(), digit);
    };
    if (label.starts_with("0x") || label.starts_with("0X"))
        return all(2, [](char c) { return HexDigitValue(c) >= 0; });
    if (label.starts_with("0b") || label.starts_with("0B"))
        return all(2, [](char c) { return c == '0' || c == '1'; });
    return all(0, IsAsciiDigit);
}

// Whether a label of a host name is one that Qt takes as it is: ASCII
// letters, digits, "-" and "_", at most 63 of them, no "-" at either end.
bool labelToQt(std::string_view label) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsAsciiDigit(c) || c == '-' ||
               c == '_';
    };
    return !label.empty() && label.size() <= 63 &&
           std::all_of(label.begin(), label.end(), allowed) && !label.starts_with('-') &&
           !label.ends_with('-');
}

// Whether the desktops' openers read the host as the program does. The URL
// standard takes names that Qt refuses ("a!b.com", an empty label) or reads
// as an IPv4 address ("0b1", "+80", "1.0b1"): every desktop refuses them, so
// that the same address gets the same log on each.
bool openersKeepHost(const TWebAddress& address) {
    if (address.NumericHost())
        return true;
    std::string_view name = address.Host;
    // A name may end in a dot, which Qt keeps.
    if (name.ends_with('.'))
        name.remove_suffix(1);
    bool allNumbers = true;
    for (std::size_t start = 0;;) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view label = name.substr(start, dot - start);
        if (!labelToQt(label))
            return false;
        allNumbers = allNumbers && numberToQt(label);
        if (dot == name.size())
            return !allNumbers;
        start = dot + 1;
    }
}

// Whether the desktops' openers hand the address on as it is written. Qt's
// rewrites an escape of a letter, digit or "-._~" as the character, writes
// escapes in capitals, and escapes "\\ ^ ` { | }", a "%" that begins no
// escape and a fragment's "#": each would be another address to a browser.
bool openersKeep(std::string_view address) {
    if (address.find_first_of("\\^`{|}") != std::string_view::npos ||
        address.find('#') != address.rfind('#'))
        return false;
    for (std::size_t at = address.find('%'); at != std::string_view::npos;
         at = address.find('%', at + 1)) {
        const std::string_view escape = address.substr(at + 1, 2);
        const int high = escape.size() == 2 ? HexDigitValue(escape[0]) : -1;
        const int low = escape.size() == 2 ? HexDigitValue(escape[1]) : -1;
        if (high < 0 || low < 0 || escape.find_first_of("abcdef") != std::string_view::npos)
            return false;
        const char c = static_cast<char>(high * 16 + low);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsAsciiDigit(c) ||
            std::string_view("-._~").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

TWebAddress ParseWebAddress(std::string_view text) {
    const std::string address = Cleaned(text);
    if (address.empty())
        throw EAddressError("no address given");
    if (writesScheme(address))
        return ParsedAddress(address, nullptr);
    if (namesAnotherProtocol(address))
        throw EAddressError("only http and https addresses are fetched");
    return ParsedAddress("http://" + address, nullptr);
}

TWebAddress ReadWebAddress(std::string_view text) {
    return ParsedAddress(Cleaned(text), nullptr);
}

TWebAddress ResolveWebAddress(const TWebAddress& base, std::string_view location) {
    TWebAddress resolved = ParsedAddress(Cleaned(location), &base);
    if (!resolved.Fragment)
        resolved.Fragment = base.Fragment;
    return resolved;
}

std::optional<TWebAddress> DownloadAddress(std::string_view text) {
    try {
        TWebAddress address = ReadWebAddress(text);
        if (openersKeepHost(address) && openersKeep(address.TextWithFragment()))
            return address;
    } catch (const EAddressError&) {
    }
    return std::nullopt;
}
