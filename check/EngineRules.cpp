#include "check/EngineRules.h"

#include "check/HTTPEngine.h"
#include "convert/Ascii.h"

#include <charconv>

std::uint16_t PortOf(const TWebAddress& address) {
    if (address.Port.empty())
        return address.Secure() ? 443 : 80;
    std::uint16_t port = 0;
    std::from_chars(address.Port.data(), address.Port.data() + address.Port.size(), port);
    return port;
}

namespace {

// A coding's name has no case: "Chunked" comes in chunks as "chunked" does.
bool InChunks(std::optional<std::string_view> transferEncoding) {
    return transferEncoding &&
           AsciiLowerCase(*transferEncoding).find("chunked") != std::string::npos;
}

// Whether the body is sent in a coding other than chunks: the program asks
// for none, and libcurl would undo some that WinHTTP hands over as they came.
bool OtherCoding(std::string_view transferEncoding) {
    const std::string codings = AsciiLowerCase(transferEncoding) + ',';
    std::string coding;
    for (const char c : codings) {
        if (c == ',') {
            if (!coding.empty() && coding != "chunked" && coding != "identity")
                return true;
            coding.clear();
        } else if (c != ' ' && c != '\t') {
            coding += c;
        }
    }
    return false;
}

} // namespace

std::optional<std::uint64_t> DeclaredLength(std::optional<std::string_view> transferEncoding,
                                            std::optional<std::string_view> contentLength) {
    if (InChunks(transferEncoding))
        return std::nullopt;
    std::uint64_t length = 0;
    if (!contentLength || std::from_chars(contentLength->data(),
                                          contentLength->data() + contentLength->size(), length)
                                  .ec != std::errc())
        return std::nullopt;
    return length;
}

std::optional<std::string> WhyBodyUnreadable(std::optional<std::string_view> transferEncoding,
                                             const std::vector<std::string>& contentLengths) {
    // What the server wrote is not repeated: it may hold any bytes.
    if (transferEncoding && OtherCoding(*transferEncoding))
        return "the body is sent in a coding other than chunks, which the program does not read";
    if (InChunks(transferEncoding))
        return std::nullopt;
    for (const std::string& value : contentLengths)
        if (DeclaredLength(std::nullopt, value) !=
            DeclaredLength(std::nullopt, contentLengths.front()))
            return "the response's head gives lengths that differ";
    return std::nullopt;
}

std::string HeadTooLargeText() {
    return "the response's head is larger than " + std::to_string(THTTPEngine::kMaxHeadSize) +
           " bytes";
}
