#pragma once

#include <optional>
#include <string>
#include <string_view>

// The system's own conversion of one label of a host name beyond ASCII, in
// lower case, to the ASCII form a name is looked up by ("xn--" and Punycode,
// UTS #46 non-transitional where the system follows it): libidn2 on Linux,
// IdnToAscii on Windows, each desktop's build supplying its own. Nothing when
// the system refuses the label.
std::optional<std::string> SystemLabelToAscii(std::u32string_view label);
