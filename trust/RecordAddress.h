#pragma once

#include <string>
#include <string_view>

// The address that the record of accepted signatures keeps a file under: one
// form for every way of writing the same address. The scheme and host are in
// lower case, the scheme's default port is dropped, the path is normalised
// (percent escapes in upper case, unreserved characters unescaped, "." and ".."
// segments resolved, "/" when empty); a user name and password, and the
// fragment, which no server sees, are left out. Blanks and control characters
// are escaped, so that the form is one word on one line. Text that is not an
// address with a scheme is kept as it is, those characters escaped.
std::string RecordAddress(std::string_view address);

// RFC 3986's removal of dot segments ("." and ".."), on a path that begins with "/".
std::string WithoutDotSegments(std::string_view path);
