// Executable files, whole, cut or corrupt: reading the version note follows
// offsets taken from the file, and must stay inside it and end with a version.
#include "version/FileVersion.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file, rewritten for every input and read by its name.
class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("executable", MFD_CLOEXEC)) {
        if (fd_ < 0)
            std::abort();
    }

    std::string write(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
        return "/proc/self/fd/" + std::to_string(fd_);
    }

private:
    int fd_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    GetFileVersion(file.write(data, size));
    return 0;
}
