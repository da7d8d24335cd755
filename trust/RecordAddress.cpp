/*
 * Brings an address into one spelling, so that different ways of writing the same one compare
 * equal. RecordAddress cuts the text into scheme, host, port, path and query, normalises them
 * separately and joins them again, leaving out the fragment, the user name and a default port.
 * Escapes are normalised before dot segments are removed, because a dot may itself be written as
 * %2E.
 */
#include "trust/RecordAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lower);
    return result;
}

// Gives -1 for anything but a hex digit, which callers must test before calculating with the
// result.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Percent escapes in one spelling: unreserved characters written out, the rest
// in upper case; blanks and control characters escaped.
std::string normalEscapes(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A percent sign without two hex digits after it is not an escape and is copied as it
        // stands.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            // For example %7e gives 126, an unreserved character, and becomes "~"; %2f gives 47
            // and stays escaped as %2F.
            const auto decoded =
                static_cast<unsigned char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            if (isUnreserved(decoded)) {
                result += static_cast<char>(decoded);
            } else {
                result += '%';
                result += kHex[decoded >> 4];
                result += kHex[decoded & 15];
            }
            i += 2;
        } else if (c <= ' ' || c == 0x7F) {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 15];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

bool isScheme(std::string_view text) {
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '+' || c == '-' || c == '.';
           });
}

// An unknown scheme gives an empty text, so its port is kept.
std::string_view defaultPort(std::string_view scheme) {
    if (scheme == "http")
        return "80";
    if (scheme == "https")
        return "443";
    return {};
}

} // namespace

std::string RecordAddress(std::string_view address) {
    const std::size_t schemeEnd = address.find("://");
    // Text without a valid scheme is not taken apart; it gets the escape rules and nothing else.
    if (schemeEnd == std::string_view::npos || !isScheme(address.substr(0, schemeEnd)))
        return normalEscapes(address);
    const std::string scheme = lowered(address.substr(0, schemeEnd));
    std::string_view rest = address.substr(schemeEnd + 3);
    rest = rest.substr(0, std::min(rest.find('#'), rest.size()));

    const std::size_t authorityEnd = std::min(rest.find_first_of("/?"), rest.size());
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view pathAndQuery = rest.substr(authorityEnd);

    // A user name and password are not part of what the file is, and a password
    // is not kept in the clear.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // The port follows the last colon, unless that colon is inside an IPv6 literal.
    std::string_view host = authority;
    std::string_view port;
    if (const std::size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        // Port 0080 becomes 80 and can then match the default; the last digit stays, so 000
        // becomes 0.
        while (port.size() > 1 && port.front() == '0')
            port.remove_prefix(1);
    }

    const std::size_t queryStart = std::min(pathAndQuery.find('?'), pathAndQuery.size());
    const std::string_view path = pathAndQuery.substr(0, queryStart);
    const std::string_view query = pathAndQuery.substr(queryStart);

    std::string result = scheme + "://" + lowered(normalEscapes(host));
    // Appended apart: GCC 12 at -O3 warns, wrongly, of an overlap in ":" + port.
    if (!port.empty() && port != defaultPort(scheme))
        result.append(":").append(normalEscapes(port));
    result += path.empty() ? std::string("/") : WithoutDotSegments(normalEscapes(path));
    result += normalEscapes(query);
    return result;
}

// Moves the path to the output one segment at a time, and ".." takes the last segment off again.
// From /a/b/../c the output grows to /a/b, shrinks to /a and ends as /a/c.
std::string WithoutDotSegments(std::string_view path) {
    std::string output;
    while (!path.empty()) {
        if (path.starts_with("/./")) {
            // Removes two of the three characters; the slash that is left begins the next segment.
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            // With an empty output rfind gives npos, which is cut to 0, so a ".." above the root
            // removes nothing.
            output.erase(std::min(output.size(), output.rfind('/')));
        } else {
            // The search starts at 1 to pass over the segment's own leading slash, so at least one
            // character is consumed and the loop ends.
            const std::size_t next = std::min(path.find('/', 1), path.size());
            output += path.substr(0, next);
            path.remove_prefix(next);
        }
    }
    return output;
}
