#pragma once

#include "check/DownloadFile.h"

#include <memory>
#include <string>
#include <windows.h>

// A downloaded file on Windows, in the downloads folder held open, so that
// the folder cannot be renamed or removed under the download. It is made with
// CREATE_NEW, never through a reparse point, and moved to its name with
// MoveFileExW without MOVEFILE_REPLACE_EXISTING, which replaces nothing and
// follows no link under the name; a kept file carries the mark of the web
// that says where it came from, as browsers save a download. It knows itself
// by its file ID (the volume's serial number and the file's index), which the
// path given to the opener must still reach.
class PartialFile : public TDownloadFile {
public:
    PartialFile(std::wstring folder, std::string source);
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
    struct HandleCloser {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    using Handle = std::unique_ptr<void, HandleCloser>;

    std::wstring pathOf(const std::string& name) const;
    void markAsDownloaded() const;

    std::wstring folder_;
    std::string source_;
    Handle folderHandle_;
    Handle file_;
    std::wstring temporary_; // until kept
    std::wstring kept_;
    BY_HANDLE_FILE_INFORMATION made_{};
};
