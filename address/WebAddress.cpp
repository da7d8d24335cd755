#include "address/WebAddress.h"

#include "address/AddressError.h"
#include "address/PercentEncoding.h"
#include "convert/Ascii.h"

#include <algorithm>

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool allOf(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

bool isControl(char c) {
    return static_cast<unsigned char>(c) < ' ' || c == 0x7F;
}

std::string_view withoutBlanksAround(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The text of an address as it may be read: blanks around it dropped, no
// control character anywhere.
std::string_view readable(std::string_view text, const char* what) {
    text = withoutBlanksAround(text);
    if (std::any_of(text.begin(), text.end(), isControl))
        throw EAddressError(std::string(what) + " holds a control character");
    return text;
}

// The length of the scheme that begins the text, with its ":"; 0 when the text
// begins with a host (a "host:port" is no scheme).
std::size_t schemeLength(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos || !isAlpha(text[0]))
        return 0;
    const std::string_view scheme = text.substr(0, colon);
    if (!allOf(scheme, [](char c) {
            return isAlpha(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
        }))
        return 0;
    const std::string_view afterColon = text.substr(colon + 1);
    if (afterColon.starts_with("//"))
        return colon + 1;
    const std::string_view port = afterColon.substr(0, afterColon.find_first_of("/?#"));
    return !port.empty() && allOf(port, IsAsciiDigit) ? 0 : colon + 1;
}

// Without a scheme, the host says which protocol is meant, as browsers and curl guess it.
std::string guessedScheme(std::string_view host) {
    const std::string lower = AsciiLowerCase(host);
    for (const char* protocol : {"ftp", "dict", "ldap", "imap", "smtp", "pop3"})
        if (lower.starts_with(std::string(protocol) + "."))
            return protocol;
    return "http";
}

// A path and query, encoded, with the path's dot segments resolved.
std::string normalPathAndQuery(std::string_view pathAndQuery) {
    const std::string encoded = PercentEncoded(pathAndQuery);
    const std::size_t queryStart = std::min(encoded.find('?'), encoded.size());
    const std::string_view path = std::string_view(encoded).substr(0, queryStart);
    return (path.empty() ? std::string("/") : WithoutDotSegments(path)) +
           encoded.substr(queryStart);
}

bool isIPv4(std::string_view host) {
    for (int part = 0; part < 4; ++part) {
        const std::size_t end = std::min(host.find('.'), host.size());
        const std::string_view number = host.substr(0, end);
        if (number.empty() || number.size() > 3 || !allOf(number, IsAsciiDigit) ||
            (number.size() > 1 && number[0] == '0') || std::stoi(std::string(number)) > 255)
            return false;
        if (end == host.size())
            return part == 3;
        host.remove_prefix(end + 1);
    }
    return false;
}

bool isIPv6Literal(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']')
        return false;
    std::string_view inside = host.substr(1, host.size() - 2);
    inside = inside.substr(0, inside.find('%')); // a zone names an interface
    return inside.find(':') != std::string_view::npos &&
           allOf(inside, [](char c) { return HexDigitValue(c) >= 0 || c == ':' || c == '.'; });
}

void checkHost(std::string_view host) {
    if (host.empty())
        throw EAddressError("the address has no host");
    if (host.front() == '[') {
        if (!isIPv6Literal(host))
            throw EAddressError("the address's IPv6 host is not valid");
    } else if (host.find_first_of(" \"<>\\^`{|}[]:") != std::string_view::npos) {
        throw EAddressError("the address's host holds a character no host has");
    }
}

void checkPort(std::string_view port) {
    if (port.empty())
        return;
    if (port.size() > 5 || !allOf(port, IsAsciiDigit) || std::stoi(std::string(port)) == 0 ||
        std::stoi(std::string(port)) > 65535)
        throw EAddressError("the address's port is not a number from 1 to 65535");
}

std::string_view defaultPort(std::string_view scheme) {
    return scheme == "https" ? "443" : "80";
}

// The text after the first "#", and the text before it.
std::string_view takeFragment(std::string_view& text) {
    const std::size_t hash = text.find('#');
    if (hash == std::string_view::npos)
        return {};
    const std::string_view fragment = text.substr(hash + 1);
    text = text.substr(0, hash);
    return fragment;
}

TWebAddress parse(std::string_view text) {
    if (text.empty())
        throw EAddressError("no address given");
    TWebAddress address;
    address.Fragment = PercentEncoded(takeFragment(text));
    const std::size_t scheme = schemeLength(text);
    if (scheme > 0) {
        address.Scheme = AsciiLowerCase(text.substr(0, scheme - 1));
        text.remove_prefix(scheme);
        if (!text.starts_with("//"))
            throw EAddressError("only http and https addresses are fetched");
        text.remove_prefix(2);
    }
    const std::size_t authorityEnd = std::min(text.find_first_of("/?"), text.size());
    std::string_view authority = text.substr(0, authorityEnd);
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        address.UserInfo = PercentEncoded(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    // The port follows the host's first colon, or an IPv6 literal's "]".
    const std::size_t hostEnd = authority.starts_with('[')
                                    ? std::min(authority.find(']') + 1, authority.size())
                                    : std::min(authority.find(':'), authority.size());
    address.Host = authority.substr(0, hostEnd);
    if (hostEnd < authority.size()) {
        if (authority[hostEnd] != ':')
            throw EAddressError("the address's host is not valid");
        address.Port = authority.substr(hostEnd + 1);
    }
    if (address.Scheme.empty())
        address.Scheme = guessedScheme(address.Host);
    if (address.Scheme != "http" && address.Scheme != "https")
        throw EAddressError("only http and https addresses are fetched");
    checkHost(address.Host);
    checkPort(address.Port);
    address.PathAndQuery = normalPathAndQuery(text.substr(authorityEnd));
    return address;
}

} // namespace

bool TWebAddress::NumericHost() const {
    return isIPv4(Host) || isIPv6Literal(Host);
}

std::string TWebAddress::FileName() const {
    const std::string_view path = std::string_view(PathAndQuery).substr(0, PathAndQuery.find('?'));
    return PercentDecoded(path.substr(path.rfind('/') + 1));
}

std::string TWebAddress::Credentials() const {
    return PercentDecoded(UserInfo);
}

std::string TWebAddress::Text() const {
    std::string text = Scheme + "://";
    if (!UserInfo.empty())
        text.append(UserInfo).append("@");
    text += Host;
    if (!Port.empty())
        text.append(":").append(Port);
    return text + PathAndQuery;
}

std::string TWebAddress::TextWithFragment() const {
    return Fragment.empty() ? Text() : Text() + "#" + Fragment;
}

std::string TWebAddress::RecordForm() const {
    std::string record = Scheme + "://" + AsciiLowerCase(Host);
    std::string_view port = Port;
    while (port.size() > 1 && port.front() == '0')
        port.remove_prefix(1);
    // Appended apart: GCC 12 at -O3 warns, wrongly, of an overlap in ":" + port.
    if (!port.empty() && port != defaultPort(Scheme))
        record.append(":").append(port);
    const std::size_t queryStart = std::min(PathAndQuery.find('?'), PathAndQuery.size());
    record +=
        WithoutDotSegments(NormalEscapes(std::string_view(PathAndQuery).substr(0, queryStart)));
    record += NormalEscapes(std::string_view(PathAndQuery).substr(queryStart));
    return record;
}

TWebAddress ParseWebAddress(std::string_view text) {
    return parse(readable(text, "the address"));
}

TWebAddress ResolveWebAddress(const TWebAddress& base, std::string_view location) {
    location = readable(location, "the redirect's address");
    const bool hasFragment = location.find('#') != std::string_view::npos;
    const std::string_view fragment = takeFragment(location);
    TWebAddress resolved = base;
    if (schemeLength(location) > 0) {
        resolved = parse(location);
    } else if (location.starts_with("//")) {
        resolved = parse(base.Scheme + ":" + std::string(location));
    } else if (location.starts_with('/')) {
        resolved.PathAndQuery = normalPathAndQuery(location);
    } else if (location.starts_with('?')) {
        resolved.PathAndQuery = normalPathAndQuery(
            base.PathAndQuery.substr(0, base.PathAndQuery.find('?')) + std::string(location));
    } else if (!location.empty()) {
        const std::string_view basePath =
            std::string_view(base.PathAndQuery).substr(0, base.PathAndQuery.find('?'));
        resolved.PathAndQuery = normalPathAndQuery(
            std::string(basePath.substr(0, basePath.rfind('/') + 1)) + std::string(location));
    }
    // A redirect without a fragment keeps the one of the address that sent it.
    resolved.Fragment = hasFragment ? PercentEncoded(fragment) : base.Fragment;
    return resolved;
}

std::optional<TWebAddress> DownloadAddress(std::string_view text) {
    try {
        const std::string_view address = readable(text, "the address");
        if (schemeLength(address) == 0)
            return std::nullopt;
        return parse(address);
    } catch (const EAddressError&) {
        return std::nullopt;
    }
}
