#include "check/DownloadFolder.h"

#include "check/DownloadName.h"

#include <cstdio>
#include <random>

namespace {

// How many numbered names are tried before a download gives up on the folder.
constexpr int kMostNumberedNames = 1000;
// Another program may have a temporary name only by chance; so many chances
// in a row mean the folder refuses new names.
constexpr int kMostTemporaryNames = 16;

// 64 bits from the system's random source, in hexadecimal.
std::string randomHex() {
    std::random_device source;
    const std::uint64_t bits = (std::uint64_t{source()} << 32) | source();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

} // namespace

void MakeTemporaryFile(TDownloadFile& file, const std::string& name, std::uint64_t size) {
    file.OpenFolder();
    if (const std::optional<std::uint64_t> free = file.FreeSpace(); free && size > *free)
        throw EDownloadError(TFileFailure::NotEnoughSpace, "the file has " + std::to_string(size) +
                                                               " bytes, and its disk has " +
                                                               std::to_string(*free) + " free");
    for (int tries = 0; tries < kMostTemporaryNames; ++tries)
        if (file.Create("." + name + "." + randomHex() + ".part"))
            return;
    throw EDownloadError(TFileFailure::WriteFailed, "no temporary name was free in " +
                                                        std::to_string(kMostTemporaryNames) +
                                                        " random tries");
}

void KeepUnderFreeName(TDownloadFile& file, const std::string& name) {
    for (int n = 0; n <= kMostNumberedNames; ++n)
        if (file.Keep(n == 0 ? name : NumberedFileName(name, n)))
            return;
    throw EDownloadError(TFileFailure::NoFreeName,
                         "the folder has something under each name from " + name + " to " +
                             NumberedFileName(name, kMostNumberedNames));
}
