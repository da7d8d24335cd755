#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bytes of standard, padded base64 text; nothing unless all of it decodes
// to exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::size_t size);

// Standard, padded base64 text of the bytes.
std::string EncodeBase64(std::string_view bytes);
