#pragma once

#include <optional>
#include <string>
#include <string_view>

// An http or https address, in one spelling on every desktop, as a browser
// writes it once it has read it: the scheme in lower case, "/" for an empty
// path, dot segments resolved, and what an address cannot hold as it stands
// percent-encoded (see PercentEncoded). Blanks around it are dropped. A
// missing scheme is guessed as a browser does: http, unless the host names
// another protocol ("ftp.").
struct TWebAddress {
    std::string Scheme;       // "http" or "https"
    std::string UserInfo;     // before the "@", empty when none
    std::string Host;         // as written, an IPv6 literal in its brackets
    std::string Port;         // empty for the scheme's default
    std::string PathAndQuery; // from the first "/"
    std::string Fragment;     // after the "#", which no server sees; empty when none

    bool Secure() const { return Scheme == "https"; }
    // A literal IPv4 or IPv6 address: there is no name to look up.
    bool NumericHost() const;
    // The path's last segment, percent escapes decoded.
    std::string FileName() const;
    // "user:password" from before the "@", percent escapes decoded, as a
    // server asking for Basic authentication is given them.
    std::string Credentials() const;
    // What is fetched: the address without its fragment.
    std::string Text() const;
    // The address with its fragment, as a browser is given it.
    std::string TextWithFragment() const;
    // The form the record of accepted signatures keeps the address under, one
    // for every way of writing it: the host in lower case, the scheme's default
    // port dropped, no user name, password or fragment, escapes in one
    // spelling (NormalEscapes) and dot segments resolved after that. It reads
    // back as an address whose form it is.
    std::string RecordForm() const;

    friend bool operator==(const TWebAddress&, const TWebAddress&) = default;
};

// Reads an address typed by a person or found in a file. Raises EAddressError,
// saying why, for text that is not an http or https address with a host, or
// that holds a control character. Linear in the text's length.
TWebAddress ParseWebAddress(std::string_view text);

// Where a redirect's Location points, seen from the address that sent it, as a
// browser reads it: an absolute address as it stands, a relative one resolved
// against `base`. Raises EAddressError as ParseWebAddress does.
TWebAddress ResolveWebAddress(const TWebAddress& base, std::string_view location);

// The address that "Download New File" downloads, or hands to the desktop
// (TextWithFragment), for the text of the field: only an http or https address
// with a host, its scheme written out, never a local file or another program's
// scheme. Nothing for anything else.
std::optional<TWebAddress> DownloadAddress(std::string_view text);
