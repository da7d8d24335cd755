#pragma once

#include "check/HTTPFailure.h"
#include "check/HashAuthority.h"
#include "library/Updater.h"
#include "version/UpdateInfo.h"

#include <optional>
#include <string>

// What one of an updater's checks found, with the log it wrote.
struct TLibraryCheckResult {
    int Status = UC_FAILED; // UC_NO_NEWER_VERSION, UC_NEWER_VERSION, UC_FAILED or UC_CANCELLED
    TUpdateInfo Release;    // empty when the check found none
    THashAuthority Authority = THashAuthority::None;
    std::string Log;     // its lines, each ended by '\n'
    std::string Failure; // why it failed, one line; empty when it did not
    // Why its transfer ended without a whole response; None when it got one.
    THTTPFailure Transfer = THTTPFailure::None;
};

// Runs the program's check of the updater's update-information file, or of
// `address` as the window's field gives one, on the updater's thread, in its
// loop: the window's check, with a log of its own and no view. uc_cancel ends
// it.
TLibraryCheckResult RunLibraryCheck(TUpdater& updater, TUpdaterLoop& loop,
                                    const std::optional<std::string>& address = std::nullopt);
