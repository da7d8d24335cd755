#pragma once

#include "address/WebAddress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What every desktop's HTTP engine (HTTPEngine.h) reads and says the same
// way, whatever its HTTP stack: written once here, so that the same server
// gets the same answer on every desktop.

// How much an engine reads at a time: a download of hundreds of MiB in few
// pieces, in little memory.
inline constexpr std::size_t kEngineReadSize = 128 * 1024;

// The port a request connects to: the address's, or its scheme's own, which
// the address leaves out.
std::uint16_t PortOf(const TWebAddress& address);

// The body's length as the head declares it, from the values of its
// Transfer-Encoding and Content-Length headers (nothing for a header the head
// lacks): nothing when the body comes in chunks, or when no length, or one
// that is not a number, is given.
std::optional<std::uint64_t> DeclaredLength(std::optional<std::string_view> transferEncoding,
                                            std::optional<std::string_view> contentLength);

// Why a response is refused whose body no two HTTP stacks would read alike,
// from the values of its Transfer-Encoding header and of each of its
// Content-Length headers, in the order given: a body in a coding other than
// chunks (as gzip), or, for a body not in chunks, lengths that differ, where
// stacks end the body in different places. Nothing for a body every stack
// reads alike.
std::optional<std::string> WhyBodyUnreadable(std::optional<std::string_view> transferEncoding,
                                             const std::vector<std::string>& contentLengths);

// Why a request ended with HeadTooLarge.
std::string HeadTooLargeText();
