/*
 * Reads IPv4 and IPv6 hosts into numbers and writes them back in one spelling, so that different
 * texts for one address compare equal. For IPv4, labelsOf splits the host, ipv4Number reads the
 * parts and IPv4Address joins them; EndsInANumber tells beforehand whether a host must be read
 * this way. IPv6Address does its own scanning, into eight 16-bit pieces, then shifts them for "::"
 * and writes them out.
 */
#include "address/IpAddress.h"

#include "address/AddressError.h"
#include "convert/Ascii.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Beyond every value an IPv4 address or one of its numbers can hold.
constexpr std::uint64_t kTooLarge = std::uint64_t{1} << 33;

// One number of an IPv4 host: "0x" begins a hexadecimal one, "0" an octal
// one. Nothing for text that is no number in its base; values beyond 2^32
// all read as kTooLarge.
std::optional<std::uint64_t> ipv4Number(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t base = 10;
    // A lone "0" is decimal, while "0x" with nothing after it reads as 0.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        base = 8;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0 || static_cast<std::uint64_t>(digit) >= base)
            return std::nullopt;
        // The cap keeps a long number from wrapping round into range: 2^33 times 16 still fits in
        // 64 bits, and a capped value stays capped.
        value = std::min(value * base + static_cast<std::uint64_t>(digit), kTooLarge);
    }
    return value;
}

// The host's labels, a final empty one (after a last ".") dropped; more
// than `most` when it has more, not all of them.
std::vector<std::string_view> labelsOf(std::string_view host, std::size_t most) {
    std::vector<std::string_view> labels;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        // Without a further dot the count is huge, and substr cuts it to the rest of the host.
        labels.push_back(host.substr(start, dot - start));
        // One label beyond `most` is let through because it may be the empty one after a last dot:
        // "1.2.3.4." has five until it is dropped.
        if (dot == std::string_view::npos || labels.size() > most + 1)
            break;
        start = dot + 1;
    }
    if (labels.size() > 1 && labels.back().empty())
        labels.pop_back();
    return labels;
}

std::string_view lastLabel(std::string_view host) {
    if (host.ends_with('.'))
        host.remove_suffix(1);
    // When there is no dot, npos + 1 wraps to 0 and the whole host is the last label.
    return host.substr(host.rfind('.') + 1);
}

} // namespace

bool EndsInANumber(std::string_view host) {
    const std::string_view last = lastLabel(host);
    // "09" is all digits but not octal, so ipv4Number alone would miss it; counted as a number
    // here, it is refused by IPv4Address instead of passing for a name.
    return IsAsciiNumber(last) || ipv4Number(last).has_value();
}

std::string IPv4Address(std::string_view host) {
    const std::vector<std::string_view> labels = labelsOf(host, 4);
    if (labels.size() > 4)
        throw EAddressError("the address's IPv4 host has more than four numbers");
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::optional<std::uint64_t> number = ipv4Number(labels[i]);
        if (!number)
            throw EAddressError("the address's IPv4 host holds a part that is no number");
        const bool last = i + 1 == labels.size();
        const std::uint64_t limit = last ? std::uint64_t{1} << (8 * (5 - labels.size())) : 256;
        if (*number >= limit)
            throw EAddressError("the address's IPv4 host holds a number out of range");
        address = last ? (address << (8 * (5 - labels.size()))) + *number : address << 8 | *number;
    }
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        text += std::to_string(address >> shift & 0xFF);
        if (shift > 0)
            text += '.';
    }
    return text;
}

bool IsDottedDecimal(std::string_view host) {
    // This cheap test spares most names the exception below.
    if (host.empty() || !IsAsciiDigit(host.front()) || !IsAsciiDigit(host.back()))
        return false;
    try {
        // The comparison refuses other spellings, such as "127.1", which read as an address but
        // are not written that way.
        return IPv4Address(host) == host;
    } catch (const EAddressError&) {
        return false;
    }
}

std::string IPv6Address(std::string_view text) {
    const auto invalid = [] { return EAddressError("the address's IPv6 host is not valid"); };
    std::array<std::uint16_t, 8> pieces{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t at = 0;
    // At the end of the text this gives '\0', which is no digit, colon or dot, so the scan needs
    // no bounds checks of its own.
    const auto next = [&]() { return at < text.size() ? text[at] : '\0'; };
    if (next() == ':') {
        if (text.substr(at, 2) != "::")
            throw invalid();
        at += 2;
        // The "::" itself takes one piece, left at zero, and `compress` is the index of the piece
        // after it.
        compress = ++piece;
    }
    while (at < text.size()) {
        if (piece == 8)
            throw invalid();
        if (next() == ':') {
            if (compress)
                throw invalid();
            ++at;
            compress = ++piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // A fifth digit is left unread and refused below, as it is neither ":" nor the end.
        while (length < 4 && HexDigitValue(next()) >= 0) {
            value = value * 16 + static_cast<unsigned>(HexDigitValue(next()));
            ++at;
            ++length;
        }
        if (next() == '.') {
            // An IPv4 address as the last two pieces.
            if (length == 0 || piece > 6)
                throw invalid();
            // The digits were read as hexadecimal, so the scan goes back to read them again as
            // decimal.
            at -= length;
            int numbers = 0;
            while (at < text.size()) {
                if (numbers > 0) {
                    if (next() != '.' || numbers == 4)
                        throw invalid();
                    ++at;
                }
                if (!IsAsciiDigit(next()))
                    throw invalid();
                std::optional<unsigned> number;
                while (IsAsciiDigit(next())) {
                    const auto digit = static_cast<unsigned>(next() - '0');
                    // A number that is already 0 takes no further digit: "0" is valid and "01" is
                    // not.
                    if (number == 0u)
                        throw invalid(); // a leading zero
                    number = number.value_or(0) * 10 + digit;
                    if (*number > 255)
                        throw invalid();
                    ++at;
                }
                pieces[piece] = static_cast<std::uint16_t>(pieces[piece] * 0x100 + *number);
                ++numbers;
                if (numbers == 2 || numbers == 4)
                    ++piece;
            }
            if (numbers != 4)
                throw invalid();
            break;
        }
        if (next() == ':') {
            ++at;
            // A single ":" may not end the address.
            if (at == text.size())
                throw invalid();
        } else if (at < text.size()) {
            throw invalid();
        }
        pieces[piece++] = static_cast<std::uint16_t>(value);
    }
    if (compress) {
        // The pieces read after "::" move to the end, last one first, and zeros take their place.
        // In "1::2" the 2 goes from index 2 to index 7.
        std::size_t swaps = piece - *compress;
        for (piece = 7; piece != 0 && swaps > 0; --piece, --swaps)
            std::swap(pieces[piece], pieces[*compress + swaps - 1]);
    } else if (piece != 8) {
        throw invalid();
    }

    // The first longest run of two or more zero pieces is written "::".
    std::size_t runStart = 8;
    // Starting at 1 leaves a lone zero piece written as "0", and the strict comparison below keeps
    // the first of equal runs.
    std::size_t runLength = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t end = i;
        while (end < 8 && pieces[end] == 0)
            ++end;
        if (end - i > runLength) {
            runStart = i;
            runLength = end - i;
        }
        i = end == i ? i + 1 : end;
    }
    constexpr char kHex[] = "0123456789abcdef";
    std::string written;
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == runStart) {
            // Past the start, the piece before has already written one ":".
            written += i == 0 ? "::" : ":";
            i += runLength - 1;
            continue;
        }
        bool leading = true;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned nibble = pieces[i] >> shift & 0xF;
            // The last digit is always written, so a zero piece gives "0".
            if (leading && nibble == 0 && shift > 0)
                continue;
            leading = false;
            written += kHex[nibble];
        }
        if (i != 7)
            written += ':';
    }
    return written;
}
