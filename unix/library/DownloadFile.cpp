#include "library/UpdaterDesktop.h"
#include "unix/files/DownloadsFolder.h"
#include "unix/files/PartialFile.h"

// The folder's name goes to the file system as the host gave it: Linux names
// files in bytes, and a host's UTF-8 is the desktop's.
std::unique_ptr<TDownloadFile> UpdaterDesktop::NewDownloadFile(const std::string& folder,
                                                               const TWebAddress&) {
    if (!folder.empty())
        return std::make_unique<PartialFile>(folder);
    const std::optional<std::string> downloads = DownloadsFolder();
    if (!downloads)
        return nullptr;
    return std::make_unique<PartialFile>(*downloads);
}
