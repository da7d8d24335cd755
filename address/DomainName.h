#pragma once

#include <string>
#include <string_view>

// The ASCII form of a host name, its escapes already decoded, as browsers
// convert it (the URL standard's "domain to ASCII": UTS #46 ToASCII,
// non-transitional, which checks neither hyphens nor lengths): ASCII letters
// in lower case, each label beyond ASCII as "xn--" and its Punycode. The
// program converts only what every desktop's system converts alike and as
// browsers do, and raises EAddressError, saying why, for the rest: text that
// is not UTF-8; a label beyond ASCII with a character other than the
// lower-case letters of the Latin, Greek, Cyrillic, Han, kana and Hangul
// scripts (the systems map, and refuse, other characters each its own way);
// a label the system converts otherwise than browsers; an "xn--" label that
// is not the Punycode of such a label; a name to convert longer than a DNS
// name (253 characters) or with a label longer than a DNS label (63) once in
// ASCII. Linear in the name's length: the system converts at most a DNS
// name's labels.
std::string DomainToAscii(std::string_view name);
