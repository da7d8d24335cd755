#pragma once

#include "check/DownloadFile.h"

#include <string>
#include <windows.h>

// A downloaded file on Windows: "NAME.XXXXXXXX.part" in its folder while it is
// written, then moved to its name only if no file has that name (the move
// never replaces one), with the mark of the web that says where it came from,
// as browsers save a download; removed unless it was kept.
class PartialFile : public TDownloadFile {
public:
    // Raises EDownloadError when no file can be made in the folder.
    PartialFile(const std::wstring& folder, const std::string& name, const std::string& source);
    ~PartialFile() override;
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    void Write(std::string_view bytes) override;
    bool Keep(const std::string& name) override;
    std::string Path() const override;

private:
    void markAsDownloaded() const;

    std::wstring folder_;
    std::wstring temporary_;
    std::string source_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::wstring kept_;
};
