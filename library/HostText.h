#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The bytes of a host's text up to its zero, read no further than `limit`
// bytes: a text that is longer (or has no zero within them) is refused rather
// than read without end. Nothing for NULL or text that is not UTF-8.
std::optional<std::string> HostText(const char* text, std::size_t limit);
