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

std::optional<std::string> WhyLengthsDiffer(std::optional<std::string_view> transferEncoding,
                                            const std::vector<std::string>& contentLengths) {
    if (InChunks(transferEncoding))
        return std::nullopt;
    bool differ = false;
    std::string given;
    for (const std::string& value : contentLengths) {
        differ = differ || DeclaredLength(std::nullopt, value) !=
                               DeclaredLength(std::nullopt, contentLengths.front());
        given += (given.empty() ? "" : ", ") + value;
    }
    if (!differ)
        return std::nullopt;
    return "the response's head gives lengths that differ: " + given;
}

std::string HeadTooLargeText() {
    return "the response's head is larger than " + std::to_string(THTTPEngine::kMaxHeadSize) +
           " bytes";
}
