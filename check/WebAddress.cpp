/*
 * Takes an address apart, rebuilds its text and works out where a redirect leads. ParseWebAddress
 * cuts the text down step by step: the fragment, the scheme, the user info, host and port, and
 * last the path and query, which it normalises. ResolveWebAddress passes an absolute location to
 * that parser, and for a relative one replaces only the path and query in a copy of the base. Text
 * that breaks a rule ends in an EHTTPError. The functions share no state; what they find is in the
 * returned TWebAddress.
 */
#include "check/WebAddress.h"

#include "check/HTTPError.h"
#include "trust/RecordAddress.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool isAlpha(char c) {
    // isalpha is undefined for negative values, which a plain char above 0x7F can be; hence the
    // cast, here and in the other character tests.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allOf(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

bool holdsBlankOrControl(std::string_view text) {
    // The cast makes bytes above 0x7F compare as large values, so UTF-8 text is not mistaken for
    // control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; });
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent escapes decoded; a "%" that starts none stays as it is.
std::string withoutEscapes(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so a "%4" at its end is copied as it is.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A". The result is not scanned again:
            // "%2541" becomes "%41" and stays so.
            plain += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The length of the scheme that begins the text, with its ":"; 0 when the text
// begins with a host (a "host:port" is no scheme).
std::size_t schemeLength(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || !isAlpha(text[0]))
        return 0;
    const std::string_view scheme = text.substr(0, colon);
    if (!allOf(scheme, [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }))
        return 0;
    const std::string_view afterColon = text.substr(colon + 1);
    if (afterColon.starts_with("//"))
        return colon + 1;
    // Without "//", digits alone up to the path, query or fragment make what precedes the colon a
    // host with its port; anything else, even nothing, makes it a scheme.
    const std::string_view port = afterColon.substr(0, afterColon.find_first_of("/?#"));
    return !port.empty() && allOf(port, isDigit) ? 0 : colon + 1;
}

// Without a scheme, the host says which protocol is meant, as browsers and curl guess it.
std::string guessedScheme(std::string_view host) {
    // The dot belongs to the match: "ftp.example.com" gives "ftp", which ParseWebAddress then
    // refuses, while "ftpserver.example.com" gives "http".
    for (const char* protocol : {"ftp", "dict", "ldap", "imap", "smtp", "pop3"})
        if (lowered(host).starts_with(std::string(protocol) + "."))
            return protocol;
    return "http";
}

std::string normalPathAndQuery(std::string_view pathAndQuery) {
    // The query is split off first, so that dots and slashes in it are kept as written. "?q=1"
    // becomes "/?q=1".
    const std::size_t queryStart = std::min(pathAndQuery.find('?'), pathAndQuery.size());
    const std::string_view path = pathAndQuery.substr(0, queryStart);
    return (path.empty() ? std::string("/") : WithoutDotSegments(path)) +
           std::string(pathAndQuery.substr(queryStart));
}

bool isIPv4(std::string_view host) {
    for (int part = 0; part < 4; ++part) {
        const std::size_t end = std::min(host.find('.'), host.size());
        const std::string_view number = host.substr(0, end);
        // At most three digits reach stoi, so it cannot overflow. A leading zero is refused, as
        // some readers take such a number for octal.
        if (number.empty() || number.size() > 3 || !allOf(number, isDigit) ||
            (number.size() > 1 && number[0] == '0') || std::stoi(std::string(number)) > 255)
            return false;
        // The text must end with the fourth number: "1.2.3" ends too early, and "1.2.3.4.5" leaves
        // the loop with text still unread.
        if (end == host.size())
            return part == 3;
        host.remove_prefix(end + 1);
    }
    return false;
}

bool isIPv6Literal(std::string_view host) {
    // Four characters are the shortest literal, "[::]".
    if (host.size() < 4 || host.front() != '[' || host.back() != ']')
        return false;
    std::string_view inside = host.substr(1, host.size() - 2);
    inside = inside.substr(0, inside.find('%')); // a zone names an interface
    // This tests characters, not grouping: at least one colon, and otherwise hexadecimal digits,
    // colons and dots.
    return inside.find(':') != std::string_view::npos &&
           allOf(inside, [](char c) { return hexValue(c) >= 0 || c == ':' || c == '.'; });
}

void checkHost(std::string_view host) {
    if (host.empty())
        throw EHTTPError("the address has no host");
    // A bracket is allowed only as part of an IPv6 literal, so a host that starts with one must
    // pass as a whole.
    if (host.front() == '[') {
        if (!isIPv6Literal(host))
            throw EHTTPError("the address's IPv6 host is not valid");
    } else if (host.find_first_of("\"<>\\^`{|}[]") != std::string_view::npos) {
        throw EHTTPError("the address's host holds a character no host has");
    }
}

void checkPort(std::string_view port) {
    if (port.empty())
        return;
    // The length is tested before stoi runs, so the largest number converted is 99999.
    if (port.size() > 5 || !allOf(port, isDigit) || std::stoi(std::string(port)) == 0 ||
        std::stoi(std::string(port)) > 65535)
        throw EHTTPError("the address's port is not a number from 1 to 65535");
}

} // namespace

bool TWebAddress::NumericHost() const {
    return isIPv4(Host) || isIPv6Literal(Host);
}

std::string TWebAddress::FileName() const {
    // Without a "?" find gives npos, and substr then takes the whole text.
    const std::string_view path = std::string_view(PathAndQuery).substr(0, PathAndQuery.find('?'));
    // Decoding comes after the split, so "/a/b%2Fc" yields "b/c": the result can contain a slash.
    // A path that ends in "/" yields an empty name.
    return withoutEscapes(path.substr(path.rfind('/') + 1));
}

std::string TWebAddress::Credentials() const {
    return withoutEscapes(UserInfo);
}

std::string TWebAddress::Text() const {
    // The user info goes in still escaped; only Credentials decodes it.
    return Scheme + "://" + (UserInfo.empty() ? "" : UserInfo + "@") + Host +
           (Port.empty() ? "" : ":" + Port) + PathAndQuery;
}

TWebAddress ParseWebAddress(std::string_view text) {
    if (text.empty())
        throw EHTTPError("no address given");
    // This runs before the fragment is cut, so a blank in the fragment is refused too.
    if (holdsBlankOrControl(text))
        throw EHTTPError("the address holds a blank or a control character");
    text = text.substr(0, text.find('#'));

    TWebAddress address;
    const std::size_t scheme = schemeLength(text);
    if (scheme > 0) {
        // The length includes the colon, which is left out here.
        address.Scheme = lowered(text.substr(0, scheme - 1));
        text.remove_prefix(scheme);
        if (!text.starts_with("//"))
            throw EHTTPError("only http and https addresses are fetched");
        text.remove_prefix(2);
    }
    // A query may follow the host directly: "example.com?x=1" has the authority "example.com" and
    // gets the path "/".
    const std::size_t authorityEnd = std::min(text.find_first_of("/?"), text.size());
    std::string_view authority = text.substr(0, authorityEnd);
    // The last "@" divides, so "user:p@ss@host" has the user info "user:p@ss" and the host "host".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        address.UserInfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
    }
    std::size_t hostEnd = authority.size();
    // The colons inside an IPv6 literal are no port mark, so the host ends at its bracket. With no
    // "]", npos + 1 wraps to 0, the host stays empty and the colon test below refuses the address.
    if (authority.starts_with('['))
        hostEnd = std::min(authority.find(']') + 1, authority.size());
    else
        hostEnd = std::min(authority.rfind(':'), authority.size());
    address.Host = authority.substr(0, hostEnd);
    if (hostEnd < authority.size()) {
        if (authority[hostEnd] != ':')
            throw EHTTPError("the address's host is not valid");
        address.Port = authority.substr(hostEnd + 1);
    }
    // The guess needs the host, so it has to wait until the authority has been split.
    if (address.Scheme.empty())
        address.Scheme = guessedScheme(address.Host);
    if (address.Scheme != "http" && address.Scheme != "https")
        throw EHTTPError("only http and https addresses are fetched");
    checkHost(address.Host);
    checkPort(address.Port);
    address.PathAndQuery = normalPathAndQuery(text.substr(authorityEnd));
    return address;
}

TWebAddress ResolveWebAddress(const TWebAddress& base, std::string_view location) {
    location = location.substr(0, location.find('#'));
    // ParseWebAddress makes its own checks, so the blank test below is needed only for relative
    // locations.
    if (schemeLength(location) > 0)
        return ParseWebAddress(location);
    if (location.starts_with("//"))
        return ParseWebAddress(base.Scheme + ":" + std::string(location));
    // The copy keeps scheme, user info, host and port. An empty location therefore leads back to
    // the base address, its query included.
    TWebAddress resolved = base;
    if (location.empty())
        return resolved;
    if (holdsBlankOrControl(location))
        throw EHTTPError("the redirect's address holds a blank or a control character");
    // The base's query must go before the last slash is sought, since a query can hold slashes as
    // well.
    const std::string_view basePath =
        std::string_view(base.PathAndQuery).substr(0, base.PathAndQuery.find('?'));
    // From "/a/b?x=1", the location "/c" gives "/c", "?y=2" gives "/a/b?y=2", and "c" gives
    // "/a/c".
    if (location.starts_with('/'))
        resolved.PathAndQuery = normalPathAndQuery(location);
    else if (location.starts_with('?'))
        resolved.PathAndQuery = std::string(basePath) + std::string(location);
    else
        resolved.PathAndQuery = normalPathAndQuery(
            std::string(basePath.substr(0, basePath.rfind('/') + 1)) + std::string(location));
    return resolved;
}
