#include "check/EngineRules.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(DeclaredLength, IsContentLengthUnlessTheBodyComesInChunks) {
    struct Row {
        const char* why;
        std::optional<std::string_view> transferEncoding;
        std::optional<std::string_view> contentLength;
        std::optional<std::uint64_t> length;
    };
    const Row rows[] = {
        {"no length", std::nullopt, std::nullopt, std::nullopt},
        {"a length", std::nullopt, "42", 42},
        {"an empty body", std::nullopt, "0", 0},
        {"beyond 4 GiB", std::nullopt, "5000000000", 5'000'000'000},
        {"chunked, with a length", "chunked", "42", std::nullopt},
        {"chunked after another coding", "gzip, chunked", "42", std::nullopt},
        // A coding's name is read without regard to case, as libcurl and
        // WinHTTP read it when they take the chunks apart.
        {"chunked in capitals", "Chunked", "99999999999", std::nullopt},
        {"chunked after another coding, in capitals", "GZIP, CHUNKED", "42", std::nullopt},
        {"another coding alone", "identity", "7", 7},
        {"not a number", std::nullopt, "many", std::nullopt},
        {"a sign", std::nullopt, "-1", std::nullopt},
        {"beyond 64 bits", std::nullopt, "18446744073709551616", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DeclaredLength(row.transferEncoding, row.contentLength), row.length) << row.why;
}

TEST(WhyBodyUnreadable, RefusesAnotherCodingOrLengthsThatDiffer) {
    constexpr char kLengths[] = "the response's head gives lengths that differ";
    constexpr char kCoding[] =
        "the body is sent in a coding other than chunks, which the program does not read";
    struct Row {
        std::optional<std::string_view> transferEncoding;
        std::vector<std::string> contentLengths;
        std::optional<std::string> why;
    };
    const Row rows[] = {
        {std::nullopt, {}, std::nullopt},
        {std::nullopt, {"42"}, std::nullopt},
        {std::nullopt, {"42", "42"}, std::nullopt},
        {std::nullopt, {"5", "231"}, kLengths},
        {std::nullopt, {"231", "5"}, kLengths},
        {std::nullopt, {"7", "7", "8"}, kLengths},
        {std::nullopt, {"7", "many"}, kLengths},
        {"Chunked", {"5", "231"}, std::nullopt},
        {"chunked", {}, std::nullopt},
        {"identity", {"7"}, std::nullopt},
        {"gzip, chunked", {}, kCoding},
        {"chunked,\tGZIP", {}, kCoding},
        {"x-custom", {"7"}, kCoding},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WhyBodyUnreadable(row.transferEncoding, row.contentLengths), row.why)
            << row.transferEncoding.value_or("-") << " "
            << testing::PrintToString(row.contentLengths);
}

TEST(PortOf, IsTheAddresssOrItsSchemesOwn) {
    struct Row {
        const char* address;
        std::uint16_t port;
    };
    const Row rows[] = {
        {"http://example.com/update.txt", 80},
        {"https://example.com/update.txt", 443},
        {"http://example.com:80/update.txt", 80},
        {"https://example.com:443/update.txt", 443},
        {"https://example.com:80/update.txt", 80},
        {"http://example.com:443/update.txt", 443},
        {"http://[::1]:8080/update.txt", 8080},
        {"http://127.0.0.1:65535/", 65535},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PortOf(ParseWebAddress(row.address)), row.port) << row.address;
}

} // namespace
