#pragma once

#include "check/HashAuthority.h"
#include "library/updatechecker.h"
#include "version/UpdateInfo.h"

#include <cstdint>
#include <optional>
#include <string>

// A release as the library gives it to a host, and what the host's copy
// cannot be trusted to say: what vouched for its hash, and which updater's
// check found it.
struct TReleaseFound {
    TUpdateInfo Release;
    THashAuthority Authority = THashAuthority::None;
    std::uint64_t Updater = 0; // the serial number of the updater whose check found it
    std::string Log;
    std::string Failure;
};

// A new uc_release for the host, which owns it until uc_release_free.
uc_release* NewHostRelease(TReleaseFound found);
// Frees a release NewHostRelease made and has not freed; nothing for any
// other pointer.
void FreeHostRelease(uc_release* release);

// What a download of `release` may believe: the library's own record when it
// gave the release out, through updater `updaterSerial`, and has not freed
// it; otherwise the host's fields, checked, with no authority. Nothing when
// the host's fields are not a release (a NULL or non-UTF-8 text, a size too
// small, a hash that is not 64 hexadecimal digits).
std::optional<TReleaseFound> ReleaseToDownload(const uc_release* release,
                                               std::uint64_t updaterSerial);
