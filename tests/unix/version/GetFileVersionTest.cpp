/*
 * Checks GetFileVersion against a stamped program, against files that hold no stamp, and against
 * small ELF images put together in memory. Bytes come from readFile or ElfBuilder, go to disk
 * through TempFile, and the path is handed to GetFileVersion, whose result is compared with
 * kStamped or a zero TFileVersion. Notes must be added to an ElfBuilder before build is called,
 * since build works out its offsets from what has been gathered.
 */
#include "version/FileVersion.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const TFileVersion kStamped{2 * 65536 + 1, 15};

std::vector<char> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file of its own for each test process, as CTest runs them side by side.
class TempFile {
public:
    explicit TempFile(const std::vector<char>& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("getfileversion-" + std::to_string(getpid()) + "-" + std::to_string(counter_++) +
                 ".bin")) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test reads the file.
        std::ofstream(path_, std::ios::binary).write(bytes.data(), std::ssize(bytes));
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// A minimal ELF file of either class and byte order with one note section.
class ElfBuilder {
public:
    ElfBuilder(bool is64, bool bigEndian) : is64_(is64), bigEndian_(bigEndian) {}

    void addNote(const std::string& owner, std::uint32_t type, std::vector<std::uint32_t> desc) {
        put(notes_, owner.size() + 1, 4);
        put(notes_, desc.size() * 4, 4);
        put(notes_, type, 4);
        notes_.insert(notes_.end(), owner.begin(), owner.end());
        // Adds the owner's terminating zero and pads to four bytes in one step: in an empty buffer
        // "UpdateChecker" ends at 12 + 13 = 25, and (25 + 4) / 4 * 4 = 28 is where the desc words
        // begin.
        notes_.resize((notes_.size() + 1 + 3) / 4 * 4, 0);
        for (std::uint32_t word : desc)
            put(notes_, word, 4);
    }

    std::vector<char> build() const {
        const std::size_t headerSize = is64_ ? 64 : 52;
        const std::size_t entrySize = is64_ ? 64 : 40;
        const std::size_t sectionTable = headerSize + notes_.size();
        // Two section entries follow the notes: the first stays all zero, as ELF reserves index 0,
        // and the second describes the notes.
        std::vector<char> file(sectionTable + 2 * entrySize, 0);
        const char ident[] = {0x7F, 'E', 'L', 'F', char(is64_ ? 2 : 1), char(bigEndian_ ? 2 : 1),
                              1};
        std::copy(std::begin(ident), std::end(ident), file.begin());
        putAt(file, is64_ ? 0x28 : 0x20, sectionTable, is64_ ? 8 : 4);
        putAt(file, is64_ ? 0x3A : 0x2E, entrySize, 2);
        putAt(file, is64_ ? 0x3C : 0x30, 2, 2);
        std::copy(notes_.begin(), notes_.end(), file.begin() + std::ptrdiff_t(headerSize));
        const std::size_t note = sectionTable + entrySize;
        putAt(file, note + 4, 7, 4);
        putAt(file, note + (is64_ ? 0x18 : 0x10), headerSize, is64_ ? 8 : 4);
        putAt(file, note + (is64_ ? 0x20 : 0x14), notes_.size(), is64_ ? 8 : 4);
        putAt(file, note + (is64_ ? 0x30 : 0x20), 4, is64_ ? 8 : 4);
        return file;
    }

private:
    void put(std::vector<char>& out, std::uint64_t value, int width) const {
        out.resize(out.size() + std::size_t(width));
        putAt(out, out.size() - std::size_t(width), value, width);
    }

    void putAt(std::vector<char>& out, std::size_t at, std::uint64_t value, int width) const {
        for (int i = 0; i < width; ++i) {
            // Big-endian puts the most significant byte first: 0x0102 in width 2 uses shifts 8 and
            // 0 and gives 01 02; little-endian uses 0 and 8 and gives 02 01.
            const int shift = 8 * (bigEndian_ ? width - 1 - i : i);
            out[at + std::size_t(i)] = char(value >> shift & 0xFF);
        }
    }

    bool is64_;
    bool bigEndian_;
    std::vector<char> notes_;
};

TEST(GetFileVersion, ReadsTheStampOfAnotherProgram) {
    EXPECT_EQ(GetFileVersion(STAMPED_FIXTURE), kStamped);
}

TEST(GetFileVersion, GivesZeroForFilesWithoutTheStamp) {
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    for (const std::string& name : {self, std::string(UNSTAMPED_FIXTURE),
                                    std::string("/nonexistent/program"), std::string("/tmp")})
        EXPECT_EQ(GetFileVersion(name), TFileVersion{}) << name;
}

TEST(GetFileVersion, ReadsTruncatedFilesOnlyAsFarAsTheyGo) {
    const std::vector<char> whole = readFile(STAMPED_FIXTURE);
    // Keeps the fixed cuts below well inside the file, and ends the test if the fixture could not
    // be read.
    ASSERT_GT(whole.size(), 4096u);
    struct Cut {
        const char* name;
        std::size_t length;
        TFileVersion expected;
    };
    // The section table stands at the end of the file, the note near its start:
    // a file cut anywhere before the table has no way to the note, while a file
    // that loses only its last byte still has the note and its table entry.
    for (const Cut& cut : {Cut{"empty", 0, {}}, Cut{"part of the magic", 3, {}},
                           Cut{"identification only", 20, {}}, Cut{"header only", 64, {}},
                           Cut{"first kilobyte", 1000, {}}, Cut{"half", whole.size() / 2, {}},
                           Cut{"all but the last byte", whole.size() - 1, kStamped}}) {
        const TempFile truncated({whole.begin(), whole.begin() + std::ptrdiff_t(cut.length)});
        EXPECT_EQ(GetFileVersion(truncated.path()), cut.expected) << cut.name;
    }
}

struct Layout {
    bool is64;
    bool bigEndian;
};

class GetFileVersionLayouts : public testing::TestWithParam<Layout> {};

TEST_P(GetFileVersionLayouts, FindsTheNoteAmongOthers) {
    ElfBuilder elf(GetParam().is64, GetParam().bigEndian);
    // The first note has the right type but another owner, the second the right owner but another
    // type. A reader that checked only one of the two would return {0, 0} or {9, 9}.
    elf.addNote("GNU", 1, {0, 0});
    elf.addNote("UpdateChecker", 2, {9, 9});
    elf.addNote("UpdateChecker", 1, {kStamped.MS, kStamped.LS});
    const TempFile file(elf.build());
    EXPECT_EQ(GetFileVersion(file.path()), kStamped);
}

INSTANTIATE_TEST_SUITE_P(ClassesAndByteOrders, GetFileVersionLayouts,
                         testing::Values(Layout{true, false}, Layout{true, true},
                                         Layout{false, false}, Layout{false, true}));

TEST(GetFileVersion, GivesZeroForCorruptNotesAndTables) {
    ElfBuilder elf(true, false);
    elf.addNote("UpdateChecker", 1, {kStamped.MS, kStamped.LS});
    const std::vector<char> good = elf.build();

    std::vector<char> hugeNameSize = good;
    // The image is 64-bit little-endian, so the note's name size stands at 64, right after the
    // header. 0xFFFFFFFF would wrap to 0 if rounded up to four in 32 bits.
    std::fill_n(hugeNameSize.begin() + 64, 4, char(0xFF));
    std::vector<char> tableBeyondEnd = good;
    std::fill_n(tableBeyondEnd.begin() + 0x28, 8, char(0xFF));
    std::vector<char> tinyEntries = good;
    // The low byte of the entry size, which falls from 64 to 8, too small for a section entry's
    // fields.
    tinyEntries[0x3A] = 8;
    std::vector<char> noteBeyondEnd = good;
    // The note's entry is the last 64 bytes; 0x7F in each byte keeps its file offset positive even
    // when read as signed.
    std::fill_n(noteBeyondEnd.end() - 64 + 0x18, 8, char(0x7F));

    for (const auto& bytes : {hugeNameSize, tableBeyondEnd, tinyEntries, noteBeyondEnd}) {
        const TempFile file(bytes);
        EXPECT_EQ(GetFileVersion(file.path()), TFileVersion{});
    }
}

} // namespace
