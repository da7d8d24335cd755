#pragma once

#include <cstdint>
#include <string>

// A number of bytes as people read it: "512 bytes", "300.0 KiB", "12.5 MiB".
std::string ByteCountText(std::uint64_t bytes);

// What a progress window says of a download: "1.2 MiB of 256.0 MiB".
std::string ProgressText(std::uint64_t received, std::uint64_t total);
