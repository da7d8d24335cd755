/*
 * Checks GetFileVersion against real files: a program with a known version resource, a copy of it
 * under a path that is not ASCII, and names that yield no version. Paths are passed to it as UTF-8
 * text, which fromUtf8 and utf8 convert.
 */
#include "version/FileVersion.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The first number packs 2 and 1 into its high and low 16 bits, 131073 in all.
const TFileVersion kStamped{2 * 65536 + 1, 15};

// Going through u8string makes the path read the bytes as UTF-8 and not in the system's code page.
std::filesystem::path fromUtf8(const std::string& text) {
    return std::u8string(text.begin(), text.end());
}

std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path ownExecutable() {
    std::wstring name(MAX_PATH, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return name;
}

// A scratch folder of this test process's own, whose name is not ASCII.
class ScratchFolder {
public:
    ScratchFolder() {
        path_ += L" " + std::to_wstring(GetCurrentProcessId());
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // With an error code remove_all does not throw, which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_ = std::filesystem::temp_directory_path() / u8"Versión ünïcode";
};

TEST(GetFileVersion, ReadsTheVersionResourceOfAnotherProgram) {
    EXPECT_EQ(GetFileVersion(STAMPED_FIXTURE), kStamped);
}

TEST(GetFileVersion, ReadsAProgramWhosePathIsNotAscii) {
    const ScratchFolder folder;
    const std::filesystem::path copy = folder.path() / u8"prógram ✓.exe";
    std::filesystem::copy_file(fromUtf8(STAMPED_FIXTURE), copy);
    EXPECT_EQ(GetFileVersion(utf8(copy)), kStamped);
}

TEST(GetFileVersion, GivesZeroForFilesWithoutAVersionResource) {
    const ScratchFolder folder;
    std::ifstream whole(fromUtf8(STAMPED_FIXTURE), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(whole), {}};
    const std::filesystem::path cut = folder.path() / "cut.exe";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(cut, std::ios::binary).write(bytes.data(), 1000);
    for (const std::string& name :
         {utf8(ownExecutable()), std::string(UNSTAMPED_FIXTURE), utf8(cut),
          utf8(folder.path() / "missing.exe"), utf8(folder.path()), std::string("\xff\xfe")})
        EXPECT_EQ(GetFileVersion(name), TFileVersion{}) << name;
}

} // namespace
