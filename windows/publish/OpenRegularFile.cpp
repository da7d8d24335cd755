// Opening a file to read on Windows, where no name in a folder is a pipe that
// would wait for a writer: the file is opened as it is.
#include "publish/Files.h"

std::optional<std::ifstream> OpenRegularFile(const std::filesystem::path& path) {
    return std::ifstream(path, std::ios::binary);
}
