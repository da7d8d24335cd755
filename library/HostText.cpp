/*
 * Turns a host's C string into a bounded, checked copy.
 */
#include "library/HostText.h"

#include "convert/Utf8.h"

#include <cstring>
#include <string_view>

std::optional<std::string> HostText(const char* text, std::size_t limit) {
    if (!text)
        return std::nullopt;
    // The extra byte is for the zero: with a limit of 64, 64 bytes and their zero still pass.
    const void* end = std::memchr(text, '\0', limit + 1);
    if (!end)
        return std::nullopt;
    const std::string_view view(text, static_cast<const char*>(end) - text);
    if (!DecodeUtf8(view))
        return std::nullopt;
    return std::string(view);
}
