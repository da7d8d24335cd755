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

std::optional<std::uint64_t> DeclaredLength(std::optional<std::string_view> transferEncoding,
                                            std::optional<std::string_view> contentLength) {
    // A coding's name has no case: "Chunked" comes in chunks as "chunked" does.
    if (transferEncoding && AsciiLowerCase(*transferEncoding).find("chunked") != std::string::npos)
        return std::nullopt;
    std::uint64_t length = 0;
    if (!contentLength || std::from_chars(contentLength->data(),
                                          contentLength->data() + contentLength->size(), length)
                                  .ec != std::errc())
        return std::nullopt;
    return length;
}

std::string HeadTooLargeText() {
    return "the response's head is larger than " + std::to_string(THTTPEngine::kMaxHeadSize) +
           " bytes";
}
