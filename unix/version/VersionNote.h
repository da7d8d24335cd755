#pragma once

#include <cstddef>
#include <cstdint>

// The build's version travels in the executable as an ELF note (readelf -n shows
// it): owner "UpdateChecker", type 1, and two 32-bit words, MS then LS, in the
// file's byte order. It can be read from the file without running it.
inline constexpr char kVersionNoteOwner[] = "UpdateChecker";
inline constexpr std::uint32_t kVersionNoteType = 1;

struct alignas(4) VersionNoteRecord {
    std::uint32_t nameSize;
    std::uint32_t descSize;
    std::uint32_t type;
    char name[(sizeof(kVersionNoteOwner) + 3) / 4 * 4];
    std::uint32_t ms;
    std::uint32_t ls;
};

constexpr VersionNoteRecord MakeVersionNote(std::uint32_t ms, std::uint32_t ls) {
    VersionNoteRecord note{sizeof(kVersionNoteOwner), 8, kVersionNoteType, {}, ms, ls};
    for (std::size_t i = 0; i < sizeof(kVersionNoteOwner); ++i)
        note.name[i] = kVersionNoteOwner[i];
    return note;
}
