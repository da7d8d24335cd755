#pragma once

#include "check/HashAuthority.h"
#include "library/Updater.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <functional>
#include <string>

// A download an updater was asked for: the release, what vouches for its hash,
// and the folder to keep it in (UTF-8; empty: the user's downloads folder).
struct TLibraryDownloadRequest {
    TUpdateInfo Release;
    THashAuthority Authority = THashAuthority::None;
    std::string Folder;
};

struct TLibraryDownloadResult {
    // UC_OK, UC_NOT_AUTHENTICATED, UC_NOT_MATCHING, UC_FAILED or UC_CANCELLED.
    int Status = UC_FAILED;
    std::string KeptPath; // with UC_OK and UC_NOT_AUTHENTICATED
    std::string Log;
    std::string Failure;
};

using TLibraryProgress = std::function<void(std::uint64_t received, std::uint64_t total)>;

// Downloads the release as "Download New File" does, on the updater's thread,
// in its loop, and waits there for its end: the same checks of its size and
// hash, the same safe name, and the same rule for when it may be run; the
// file is kept, never opened. uc_cancel ends it.
TLibraryDownloadResult RunLibraryDownload(TUpdater& updater, TUpdaterLoop& loop,
                                          const TLibraryDownloadRequest& request,
                                          const TLibraryProgress& progress);
