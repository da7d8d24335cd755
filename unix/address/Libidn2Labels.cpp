/*
 * Turns one UTF-32 label into its ASCII form through libidn2, giving nothing when the library
 * refuses it.
 */
#include "address/SystemLabels.h"

#include <cstdint>
#include <idn2.h>
#include <memory>
#include <vector>

std::optional<std::string> SystemLabelToAscii(std::u32string_view label) {
    std::vector<std::uint32_t> text(label.begin(), label.end());
    // The library finds the label's end by this zero.
    text.push_back(0);
    char* ascii = nullptr;
    if (idn2_to_ascii_4z(text.data(), &ascii, IDN2_NONTRANSITIONAL) != IDN2_OK)
        return std::nullopt;
    const std::unique_ptr<char, decltype(&idn2_free)> owned(ascii, &idn2_free);
    return std::string(ascii);
}
