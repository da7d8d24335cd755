#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Raised, saying why, when a downloaded file cannot be written or kept.
class EDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file a download writes, made by the desktop in the folder the file is to
// be kept in, under a temporary name no other file has, so that nothing
// half-written ever stands under the final name. It is removed when it goes,
// unless it was kept.
class TDownloadFile {
public:
    virtual ~TDownloadFile() = default;
    // Raises EDownloadError.
    virtual void Write(std::string_view bytes) = 0;
    // Writes all to the disk and gives the file `name` in its folder, unless a
    // file of that name is there already: false then, the file as it was.
    // Raises EDownloadError when it cannot.
    virtual bool Keep(const std::string& name) = 0;
    // The file's full path, once kept (UTF-8).
    virtual std::string Path() const = 0;
};
