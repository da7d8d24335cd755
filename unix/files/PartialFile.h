#pragma once

#include "check/DownloadFile.h"

#include <string>
#include <sys/types.h>

// A downloaded file on Linux, named relative to the downloads folder opened
// once, so that every name it takes stays in that folder whatever is renamed
// meanwhile. It is made with O_EXCL and O_NOFOLLOW, and kept with
// renameat2(RENAME_NOREPLACE) or, on a file system without it, a hard link
// and then the temporary name's removal: neither replaces a name nor follows
// a link. It knows itself by its device and inode, which the path given to
// the opener must still reach.
class PartialFile : public TDownloadFile {
public:
    // `folder` as the file system names it.
    explicit PartialFile(std::string folder);
    ~PartialFile() override;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    void OpenFolder() override;
    std::optional<std::uint64_t> FreeSpace() override;
    bool Create(const std::string& name) override;
    void Write(std::string_view bytes) override;
    void Close() override;
    bool Keep(const std::string& name) override;
    std::string Path() const override;
    bool StillAtPath() const override;

private:
    [[noreturn]] void fail(const std::string& what) const;

    std::string path_;
    int folder_ = -1;
    int file_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string temporary_; // until kept
    std::string kept_;
};
