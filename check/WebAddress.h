#pragma once

#include <string>
#include <string_view>

// An http or https address the check fetches, in one spelling on every
// desktop: the scheme in lower case, "/" for an empty path, dot segments
// resolved, no fragment (which no server sees). A missing scheme is guessed as
// a browser does: http, unless the host names another protocol ("ftp.").
struct TWebAddress {
    std::string Scheme;
    std::string UserInfo;     // before the "@", empty when none
    std::string Host;         // as written, an IPv6 literal in its brackets
    std::string Port;         // empty for the scheme's default
    std::string PathAndQuery; // from the first "/"

    bool Secure() const { return Scheme == "https"; }
    // A literal IPv4 or IPv6 address: there is no name to look up.
    bool NumericHost() const;
    // The path's last segment, percent escapes decoded.
    std::string FileName() const;
    // "user:password" from before the "@", percent escapes decoded, as a
    // server asking for Basic authentication is given them.
    std::string Credentials() const;
    std::string Text() const;
};

// Raises EHTTPError, saying why, for text that is not an http or https address
// with a host.
TWebAddress ParseWebAddress(std::string_view text);

// Where a redirect's Location points, seen from the address that sent it: an
// absolute address as it stands, a relative one resolved against `base`.
TWebAddress ResolveWebAddress(const TWebAddress& base, std::string_view location);
