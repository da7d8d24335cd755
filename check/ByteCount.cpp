/*
 * Turns byte counts into short text by integer arithmetic alone, with one decimal from 1 KiB up.
 */
#include "check/ByteCount.h"

#include <array>

std::string ByteCountText(std::uint64_t bytes) {
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr std::array<const char*, 5> kUnits{"KiB", "MiB", "GiB", "TiB", "PiB"};
    std::size_t unit = 0;
    std::uint64_t scale = 1024;
    // For 13107200 bytes the scale stops at 1048576, so the unit is MiB; 12800 KiB make 125
    // tenths, hence "12.5 MiB".
    while (bytes / scale >= 1024 && unit + 1 < kUnits.size()) {
        scale *= 1024;
        ++unit;
    }
    // In tenths, rounded down, and without the C locale's say in the point.
    const std::uint64_t tenths = bytes / (scale / 1024) * 10 / 1024;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + kUnits[unit];
}

std::string ProgressText(std::uint64_t received, std::uint64_t total) {
    return ByteCountText(received) + " of " + ByteCountText(total);
}
