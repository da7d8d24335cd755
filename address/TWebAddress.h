#pragma once

#include <optional>
#include <string>

// An http or https address, read as browsers read it (the URL standard) and
// kept in the one spelling they write it in: the scheme and host in lower
// case, a host beyond ASCII in its ASCII form, an IP address in its one form,
// no default port, dot segments ("..", "%2e%2E") resolved, and each part
// percent-encoded with its own set (see PercentEncoding.h). What is fetched,
// what is shown and what is recorded all come from this one value. Reading
// one costs time linear in the text's length.
struct TWebAddress {
    std::string Scheme;   // "http" or "https"
    std::string Username; // percent-encoded; empty when none
    std::string Password; // percent-encoded; empty when none
    // A name in ASCII, an IPv4 address in dotted decimal, or an IPv6 address
    // between brackets.
    std::string Host;
    std::string Port; // decimal, without leading zeros; empty for the scheme's default
    std::string Path; // from its first "/"
    std::optional<std::string> Query;    // after the "?", which may be empty
    std::optional<std::string> Fragment; // after the "#", which no server sees

    bool Secure() const { return Scheme == "https"; }
    // A literal IPv4 or IPv6 address: there is no name to look up.
    bool NumericHost() const;
    // The path's last segment, percent escapes decoded.
    std::string FileName() const;
    // The path and the query, as a request names what it asks for.
    std::string Target() const;
    bool HasCredentials() const { return !Username.empty() || !Password.empty(); }
    // "user:password", percent escapes decoded, as a server asking for Basic
    // authentication is given them.
    std::string Credentials() const;
    // What is fetched: the address without its fragment. It holds the user
    // name and password, and is for the HTTP engines alone.
    std::string Text() const;
    // The whole address, as a browser is given it.
    std::string TextWithFragment() const;
    // The address as the program shows it (the log, the mark of the web,
    // failure reports) and as the record of accepted signatures keeps it: what
    // is fetched, without the user name and password, which stay private.
    // Two addresses browsers fetch differently are shown differently; it reads
    // back as an address shown alike.
    std::string Shown() const;

    friend bool operator==(const TWebAddress&, const TWebAddress&) = default;
};
