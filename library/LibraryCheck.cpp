/*
 * Runs one update check to its end in the updater's loop and turns what it found into a result
 * with a status. The check writes its lines and failures to a parts object that lives as long as
 * the call, and the result copies them out once the check has returned. Exceptions stop here, so
 * that a caller gets a failed result instead.
 */
#include "library/LibraryCheck.h"

#include "check/UpdateCheck.h"
#include "library/HostProgram.h"
#include "library/LibraryParts.h"

namespace {

TLibraryCheckResult Check(TUpdater& updater, TUpdaterLoop& loop,
                          const std::optional<std::string>& address) {
    TLibraryParts parts(updater);
    TUpdateCheck check({.Log = parts,
                        .Dates = parts,
                        .Signatures = parts,
                        .Wait = loop.TransferWait(),
                        .NewEngine = loop.EngineMaker(),
                        .NewTimer = loop.TimerMaker(),
                        .NewWake = loop.WakeMaker()});
    const TUpdaterConfig& config = updater.Config();
    // A host gives no executable whose date the window would show.
    check.FormCreate(HostProgram(config), 0);
    config.ApplyLimits(check.NMHTTP1->TimeOut, true);
    bool cancelled = false;
    // The flag is kept apart from the check's own outcome, so that a check the host ended is told
    // from one that failed.
    const TRunningCancel cancel(updater, [&] {
        cancelled = true;
        check.FormClosing();
    });
    check.CheckAddress(address.value_or(check.InfoFileURL));

    TLibraryCheckResult result;
    result.Log = parts.Lines();
    result.Failure = parts.Failure();
    result.Transfer = check.TransferFailure();
    // Tested before the outcome: a cancelled check reports no release, whatever the check had
    // found by then.
    if (cancelled) {
        result.Status = UC_CANCELLED;
        return result;
    }
    switch (check.LastOutcome()) {
    case TCheckOutcome::NewVersion:
        result.Status = UC_NEWER_VERSION;
        break;
    case TCheckOutcome::NoNewVersion:
        result.Status = UC_NO_NEWER_VERSION;
        break;
    case TCheckOutcome::Failed:
        result.Status = UC_FAILED;
        break;
    }
    // Empty unless the file was read and believed.
    result.Release = check.NewInfo;
    result.Authority = check.FoundHashAuthority();
    return result;
}

} // namespace

TLibraryCheckResult RunLibraryCheck(TUpdater& updater, TUpdaterLoop& loop,
                                    const std::optional<std::string>& address) {
    try {
        return Check(updater, loop, address);
    } catch (const std::exception& error) {
        // A fresh result already has the status UC_FAILED. Its log is empty, but lines written
        // before the exception have gone to the host's callback.
        TLibraryCheckResult failed;
        failed.Failure = std::string("The update check failed: ") + error.what();
        return failed;
    } catch (...) {
        TLibraryCheckResult failed;
        failed.Failure = "The update check failed: an error of no known kind";
        return failed;
    }
}
