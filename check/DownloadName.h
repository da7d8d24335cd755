#pragma once

#include <string>
#include <string_view>

// The name a downloaded file is kept under, made from the last segment of its
// address (percent escapes decoded) as browsers make it: safe in any folder
// of either desktop. No folder separator, no control character and none of
// the characters Windows reserves (< > : " / \ | ? *): each becomes "_". No
// leading dot or blank, no trailing dot or blank; none of the names Windows
// reserves for devices (con, prn, aux, nul, com1 to com9, lpt1 to lpt9, with
// or without an extension), which get a "_" before them; at most 200 bytes,
// cut where a character begins. An empty result is "download".
std::string SafeFileName(std::string_view segment);

// The name's n-th alternative when a file of that name exists, as browsers
// number them: "setup.exe" becomes "setup (1).exe", "setup (2).exe", ...
std::string NumberedFileName(const std::string& name, int n);
