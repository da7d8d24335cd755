/*
 * Splits an http or https address into the fields of a TWebAddress, working from left to right.
 * ParsedAddress settles the scheme, then hands the rest to readAuthority or, against a base, to
 * readRelative; from there readPath, readQuery and readFragment store their parts and pass on what
 * is left. They fill one shared address object, so what readRelative takes from the base must be
 * in place before the later readers run. Text that cannot be read ends the parse with
 * EAddressError. ParsedAddress does not call Cleaned itself.
 */
#include "address/AddressParser.h"

#include "address/AddressError.h"
#include "address/Host.h"
#include "address/PercentEncoding.h"
#include "convert/Ascii.h"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isSlash(char c) {
    return c == '/' || c == '\\';
}

std::string_view withoutSlashes(std::string_view text) {
    while (!text.empty() && isSlash(text.front()))
        text.remove_prefix(1);
    return text;
}

// An escaped dot counts as a dot, in either case, so "%2E" cannot slip into the path as an
// ordinary segment.
bool isSingleDot(std::string_view segment) {
    return segment == "." || (segment.size() == 3 && AsciiLowerCase(segment) == "%2e");
}

bool isDoubleDot(std::string_view segment) {
    // The longest spelling, "%2e%2e", has six characters, so longer segments need no lower-case
    // copy.
    if (segment.size() > 6)
        return false;
    const std::string lower = AsciiLowerCase(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Drops the path's last segment.
void shorten(std::string& path) {
    // A path that is not empty must hold a "/", or rfind gives npos and erase throws; readPath
    // keeps this by writing "/" before each segment.
    if (!path.empty())
        path.erase(path.rfind('/'));
}

std::string portOf(std::string_view digits, std::string_view scheme) {
    if (!IsAsciiNumber(digits))
        throw EAddressError("the address's port is not a number");
    // Leading zeros go first, so "0080" is compared as "80"; text of zeros alone becomes empty and
    // is refused as port 0.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.empty())
        throw EAddressError("the address's port is 0, which no server listens on");
    // The length test comes first, so std::stoi sees at most five digits and cannot overflow.
    if (digits.size() > 5 || std::stoi(std::string(digits)) > 65535)
        throw EAddressError("the address's port is beyond 65535");
    return digits == (scheme == "https" ? "443" : "80") ? "" : std::string(digits);
}

// The fragment, from after its "#".
void readFragment(std::string_view text, TWebAddress& address) {
    address.Fragment = PercentEncoded(text, TEncodeSet::Fragment);
}

// The query, from after its "?", and what follows it.
void readQuery(std::string_view text, TWebAddress& address) {
    const std::size_t hash = text.find('#');
    address.Query = PercentEncoded(text.substr(0, hash), TEncodeSet::Query);
    if (hash != npos)
        readFragment(text.substr(hash + 1), address);
}

// The path's segments, appended to the address's path, and what follows them.
void readPath(std::string_view text, TWebAddress& address) {
    // From an empty path, "a/../b" grows to "/a", shrinks to nothing at ".." and ends as "/b".
    // Empty text still runs the loop once and gives "/".
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find_first_of("/\\?#", start), text.size());
        const std::string_view segment = text.substr(start, end - start);
        const bool slash = end < text.size() && isSlash(text[end]);
        if (isDoubleDot(segment)) {
            shorten(address.Path);
            // A last ".." or "." names a directory, so the path must end in "/": "a/.." gives "/",
            // not an empty path.
            if (!slash)
                address.Path += '/';
        } else if (isSingleDot(segment)) {
            if (!slash)
                address.Path += '/';
        } else {
            address.Path += '/';
            address.Path += PercentEncoded(segment, TEncodeSet::Path);
        }
        // This test must precede the reads of text[end] below, which would otherwise go past the
        // end.
        if (end == text.size())
            return;
        if (text[end] == '?')
            return readQuery(text.substr(end + 1), address);
        if (text[end] == '#')
            return readFragment(text.substr(end + 1), address);
        start = end + 1;
    }
}

// The user name and password, host and port, and what follows them.
void readAuthority(std::string_view text, TWebAddress& address) {
    const std::size_t end = std::min(text.find_first_of("/\\?#"), text.size());
    std::string_view hostAndPort = text.substr(0, end);
    // Before the last "@": "@"s before it belong to the user name or password.
    if (const std::size_t at = hostAndPort.rfind('@'); at != npos) {
        const std::string_view userInfo = hostAndPort.substr(0, at);
        // The first ":" divides the two, so "a:b:c@h" has the user name "a" and the password
        // "b:c".
        const std::size_t colon = userInfo.find(':');
        address.Username = PercentEncoded(userInfo.substr(0, colon), TEncodeSet::UserInfo);
        if (colon != npos)
            address.Password = PercentEncoded(userInfo.substr(colon + 1), TEncodeSet::UserInfo);
        hostAndPort.remove_prefix(at + 1);
    }
    // The port follows the first ":" outside an IPv6 address's brackets.
    std::size_t colon = 0;
    // For "[::1]:80" the loop stops at index 5, past the bracketed colons; without a port it stops
    // at the end of the text.
    for (bool bracketed = false; colon < hostAndPort.size(); ++colon) {
        if (hostAndPort[colon] == ':' && !bracketed)
            break;
        if (hostAndPort[colon] == '[')
            bracketed = true;
        else if (hostAndPort[colon] == ']')
            bracketed = false;
    }
    if (colon == 0)
        throw EAddressError("the address has no host");
    address.Host = ParsedHost(hostAndPort.substr(0, colon));
    // A ":" with nothing after it is accepted and leaves the port unset.
    if (colon < hostAndPort.size() && colon + 1 < hostAndPort.size())
        address.Port = portOf(hostAndPort.substr(colon + 1), address.Scheme);
    text.remove_prefix(end);
    // One slash is dropped because readPath writes its own before the first segment; kept, "/a"
    // would become "//a".
    if (!text.empty() && isSlash(text.front()))
        text.remove_prefix(1);
    readPath(text, address);
}

// A relative address, which takes what it does not say from `base`.
void readRelative(std::string_view text, const TWebAddress& base, TWebAddress& address) {
    if (!text.empty() && isSlash(text.front())) {
        text.remove_prefix(1);
        // Two slashes name a new host. The base is not copied yet, so its user name, password and
        // port do not carry over.
        if (!text.empty() && isSlash(text.front()))
            return readAuthority(withoutSlashes(text), address);
        address = base;
        address.Path.clear();
        address.Query.reset();
        address.Fragment.reset();
        return readPath(text, address);
    }
    // Empty text gives the base without its fragment; "?" keeps the base's path, and "#" its query
    // as well.
    address = base;
    address.Fragment.reset();
    if (text.empty())
        return;
    if (text.front() == '?')
        return readQuery(text.substr(1), address);
    if (text.front() == '#')
        return readFragment(text.substr(1), address);
    address.Query.reset();
    // The new segments replace the base's last one: "c" against "/a/b" gives "/a/c".
    shorten(address.Path);
    readPath(text, address);
}

} // namespace

std::string Cleaned(std::string_view text) {
    // Without the cast, bytes beyond ASCII would be negative where char is signed, and would be
    // trimmed as blanks.
    const auto isOuter = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isOuter(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isOuter(text.back()))
        text.remove_suffix(1);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    return cleaned;
}

std::size_t SchemeEnd(std::string_view text) {
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z')))
        return npos;
    const std::size_t end =
        text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
    // Any name before a ":" passes for a scheme, so "localhost:80" yields 9 and ParsedAddress then
    // refuses "localhost".
    return end != npos && text[end] == ':' ? end : npos;
}

TWebAddress ParsedAddress(std::string_view text, const TWebAddress* base) {
    TWebAddress address;
    const std::size_t schemeEnd = SchemeEnd(text);
    if (schemeEnd == npos) {
        if (!base)
            throw EAddressError("the address names no scheme");
        address.Scheme = base->Scheme;
        readRelative(text, *base, address);
        return address;
    }
    address.Scheme = AsciiLowerCase(text.substr(0, schemeEnd));
    if (address.Scheme != "http" && address.Scheme != "https")
        throw EAddressError("only http and https addresses are fetched");
    text.remove_prefix(schemeEnd + 1);
    // "http:x" is relative to an http base, and names the host x otherwise.
    if (base && base->Scheme == address.Scheme && !text.starts_with("//"))
        readRelative(text, *base, address);
    else
        readAuthority(withoutSlashes(text), address);
    return address;
}
