/*
 * Finds the version stamped into an executable as an ELF note. GetFileVersion opens the file,
 * readVersion walks its section table, and findVersionNote steps through the notes of each section
 * handed to it. ElfFile does the reading for both; readIdent has to come first, because it sets
 * the class and byte order on which decode and the field offsets depend. A search without a result
 * gives an empty optional, which becomes 0.0.0.0.
 */
#include "unix/version/VersionNote.h"
#include "version/FileVersion.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kSectionTypeNote = 7;
// Bounds the memory one section can claim, as its size is read from the file: a note section above
// 1 MiB is passed over unread.
constexpr std::uint64_t kLargestNoteSection = 1 << 20;

// Bounds-checked reads of an ELF file of either class and byte order; every
// offset comes from the file itself, so none is trusted.
class ElfFile {
public:
    // A file that does not open leaves size_ at 0, and bytes then refuses every read of one byte
    // or more.
    explicit ElfFile(const std::string& fileName) : in_(fileName, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            size_ = static_cast<std::uint64_t>(in_.tellg());
        }
    }

    bool readIdent() {
        const auto ident = bytes(0, 16);
        constexpr unsigned char magic[] = {0x7F, 'E', 'L', 'F'};
        if (!ident || !std::equal(std::begin(magic), std::end(magic), ident->begin()))
            return false;
        const auto elfClass = (*ident)[4];
        const auto byteOrder = (*ident)[5];
        if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
            return false;
        is64_ = elfClass == 2;
        bigEndian_ = byteOrder == 2;
        return true;
    }

    bool is64() const { return is64_; }
    std::uint64_t size() const { return size_; }

    std::optional<std::vector<unsigned char>> bytes(std::uint64_t offset, std::uint64_t count) {
        // Compared by subtraction, since offset + count could wrap around in 64 bits. In a file of
        // 100 bytes, 20 bytes at offset 90 are refused because only 10 remain.
        if (offset > size_ || count > size_ - offset)
            return std::nullopt;
        std::vector<unsigned char> data(count);
        in_.seekg(static_cast<std::streamoff>(offset));
        if (!in_.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(count)))
            return std::nullopt;
        return data;
    }

    std::optional<std::uint64_t> word(std::uint64_t offset, int width) {
        const auto data = bytes(offset, static_cast<std::uint64_t>(width));
        if (!data)
            return std::nullopt;
        return decode(data->data(), width);
    }

    // Takes the most significant byte first: little-endian 07 00 00 00 is read from index 3 down
    // to 0 and gives 7. The caller vouches that width bytes are there.
    std::uint64_t decode(const unsigned char* p, int width) const {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = bigEndian_ ? i : width - 1 - i;
            value = value << 8 | p[index];
        }
        return value;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
    bool is64_ = false;
    bool bigEndian_ = false;
};

// The next multiple of alignment, which must not be zero: 26 becomes 28 for 4 and 32 for 8.
std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

std::optional<TFileVersion> findVersionNote(const ElfFile& elf,
                                            const std::vector<unsigned char>& notes,
                                            std::uint64_t alignment) {
    // sizeof counts the terminating zero, as the note's name size does: 14 bytes for a name of 13
    // letters.
    constexpr std::string_view owner{kVersionNoteOwner, sizeof(kVersionNoteOwner)};
    std::uint64_t pos = 0;
    // pos never passes the end, because next is checked below, so the subtraction cannot wrap.
    // Twelve bytes are the three words of a note's header.
    while (notes.size() - pos >= 12) {
        const std::uint64_t nameSize = elf.decode(&notes[pos], 4);
        const std::uint64_t descSize = elf.decode(&notes[pos + 4], 4);
        const std::uint64_t type = elf.decode(&notes[pos + 8], 4);
        const std::uint64_t namePos = pos + 12;
        // For the version's own note at 0 with alignment 4, the name runs from 12 to 26, the
        // description starts at 28 and the next note at 36.
        const std::uint64_t descPos = alignUp(namePos + nameSize, alignment);
        const std::uint64_t next = alignUp(descPos + descSize, alignment);
        // This one check covers the name and the description, which both end at or before next.
        // The sizes are 32-bit values added in 64 bits, so the sums cannot overflow.
        if (next > notes.size())
            return std::nullopt;
        const std::string_view name{reinterpret_cast<const char*>(&notes[namePos]), nameSize};
        if (name == owner && type == kVersionNoteType && descSize == 8)
            return TFileVersion{static_cast<std::uint32_t>(elf.decode(&notes[descPos], 4)),
                                static_cast<std::uint32_t>(elf.decode(&notes[descPos + 4], 4))};
        pos = next;
    }
    return std::nullopt;
}

std::optional<TFileVersion> readVersion(ElfFile& elf) {
    if (!elf.readIdent())
        return std::nullopt;
    const bool is64 = elf.is64();
    const auto sectionTable = elf.word(is64 ? 0x28 : 0x20, is64 ? 8 : 4);
    const auto entrySize = elf.word(is64 ? 0x3A : 0x2E, 2);
    const auto entryCount = elf.word(is64 ? 0x3C : 0x30, 2);
    const std::uint64_t neededEntrySize = is64 ? 0x40 : 0x28;
    // An entry may be larger than needed, as the loop steps by the size the file states; a smaller
    // one would let fields run into the next entry.
    if (!sectionTable || !entrySize || !entryCount || *entrySize < neededEntrySize ||
        *sectionTable > elf.size())
        return std::nullopt;

    // The table in one read, as far as the file holds it, rather than a read
    // for each field: the running program reads its own version at every
    // --check and --version. An entry whose fields the file does not hold
    // ends the search.
    const std::uint64_t fieldsEnd = is64 ? 0x38 : 0x24;
    const auto table =
        elf.bytes(*sectionTable, std::min(*entryCount * *entrySize, elf.size() - *sectionTable));
    if (!table)
        return std::nullopt;
    const int width = is64 ? 8 : 4;
    for (std::uint64_t i = 0; i < *entryCount; ++i) {
        if (i * *entrySize + fieldsEnd > table->size())
            return std::nullopt;
        const unsigned char* entry = table->data() + i * *entrySize;
        const std::uint64_t type = elf.decode(entry + 4, 4);
        const std::uint64_t offset = elf.decode(entry + (is64 ? 0x18 : 0x10), width);
        const std::uint64_t size = elf.decode(entry + (is64 ? 0x20 : 0x14), width);
        const std::uint64_t alignment = elf.decode(entry + (is64 ? 0x30 : 0x20), width);
        if (type != kSectionTypeNote || size > kLargestNoteSection)
            continue;
        const auto notes = elf.bytes(offset, size);
        // A section that lies outside the file is skipped, and later ones are still tried.
        if (!notes)
            continue;
        // Any alignment but 8 counts as 4, zero included, so alignUp never divides by zero.
        if (auto version = findVersionNote(elf, *notes, alignment == 8 ? 8 : 4))
            return version;
    }
    return std::nullopt;
}

} // namespace

TFileVersion GetFileVersion(const std::string& FileName) {
    ElfFile elf(FileName);
    return readVersion(elf).value_or(TFileVersion{});
}
