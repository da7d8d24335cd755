/*
 * Converts one label between Unicode and Punycode (RFC 3492), without the "xn--" prefix. Both
 * directions walk the same states, a code point `n` and a position, and call threshold and adapt
 * in step, so a change to either function or to the constants alters both. Each returns nothing
 * when its 32-bit arithmetic would overflow.
 */
#include "address/Punycode.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr char32_t kInitialN = 0x80;
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

char digit(std::uint32_t value) {
    return static_cast<char>(value < 26 ? 'a' + value : '0' + (value - 26));
}

// The value of a Punycode digit, either case; kBase for any other character.
std::uint32_t valueOf(char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint32_t>(c - 'a');
    if (c >= 'A' && c <= 'Z')
        return static_cast<std::uint32_t>(c - 'A');
    if (c >= '0' && c <= '9')
        return static_cast<std::uint32_t>(c - '0') + 26;
    return kBase;
}

// The first test also keeps k - bias from wrapping. With the initial bias of 72, the thresholds
// are 1, 1 and 26 for k = 36, 72 and 108.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias)
        return kTMin;
    return k >= bias + kTMax ? kTMax : k - bias;
}

// Sets the bias for the next number from the size of this one; the first, usually much the
// largest, is damped more.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

} // namespace

std::optional<std::string> PunycodeEncoded(std::u32string_view label) {
    std::string output;
    for (const char32_t c : label)
        if (c < kInitialN)
            output += static_cast<char>(c);
    const auto basic = static_cast<std::uint32_t>(output.size());
    if (basic > 0)
        output += '-';
    char32_t n = kInitialN;
    std::uint32_t delta = 0;
    std::uint32_t bias = kInitialBias;
    for (std::uint32_t handled = basic; handled < label.size();) {
        // The smallest code point not yet handled comes next; one exists while `handled` is below
        // the label's length.
        char32_t next = kMax;
        for (const char32_t c : label)
            if (c >= n)
                next = std::min(next, c);
        // Checked by division, before the multiplication could wrap.
        if (next - n > (kMax - delta) / (handled + 1))
            return std::nullopt;
        delta += (next - n) * (handled + 1);
        n = next;
        for (const char32_t c : label) {
            // For U"bücher", delta is 124 * 6 = 744 on reaching U+00FC, and the "b" before it
            // makes 745, written "kva" after "bcher-".
            if (c < n && ++delta == 0)
                return std::nullopt;
            if (c != n)
                continue;
            std::uint32_t q = delta;
            for (std::uint32_t k = kBase;; k += kBase) {
                const std::uint32_t t = threshold(k, bias);
                if (q < t)
                    break;
                output += digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            output += digit(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return output;
}

std::optional<std::u32string> PunycodeDecoded(std::string_view text) {
    // The last hyphen ends the ASCII part, which may hold hyphens itself.
    const std::size_t dash = text.rfind('-');
    std::u32string output;
    if (dash != std::string_view::npos) {
        for (const char c : text.substr(0, dash)) {
            if (static_cast<unsigned char>(c) >= kInitialN)
                return std::nullopt;
            output += static_cast<char32_t>(c);
        }
        text.remove_prefix(dash + 1);
    }
    char32_t n = kInitialN;
    std::uint32_t i = 0;
    std::uint32_t bias = kInitialBias;
    bool beyondAscii = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::uint32_t old = i;
        std::uint32_t weight = 1;
        for (std::uint32_t k = kBase;; k += kBase) {
            if (at == text.size())
                return std::nullopt;
            const std::uint32_t value = valueOf(text[at++]);
            // Refuses a character that is no digit, and a sum that would pass 32 bits.
            if (value == kBase || value > (kMax - i) / weight)
                return std::nullopt;
            i += value * weight;
            const std::uint32_t t = threshold(k, bias);
            if (value < t)
                break;
            if (weight > kMax / (kBase - t))
                return std::nullopt;
            weight *= kBase - t;
        }
        const auto length = static_cast<std::uint32_t>(output.size() + 1);
        // `i` is at least 1 after an insertion, so `old` is 0 only for the first number.
        bias = adapt(i - old, length, old == 0);
        if (i / length > kMax - n)
            return std::nullopt;
        // The quotient advances the code point and the remainder is the position: for "bcher-kva",
        // 745 / 6 = 124 gives U+00FC, and 745 % 6 = 1 puts it after the "b".
        n += i / length;
        i %= length;
        // Surrogates and values beyond Unicode are not characters.
        if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
            return std::nullopt;
        output.insert(output.begin() + i, n);
        beyondAscii = true;
        ++i;
    }
    // A label of ASCII alone, or an empty one, has no Punycode form to decode.
    if (!beyondAscii)
        return std::nullopt;
    return output;
}
