// Skipping a version and the automatic checks of a host's program: the
// program's own rules (background/), with the settings, the lock and the start
// at log-in kept under the host's name (HostSession), each step on the
// updater's thread, so that its log lines come where the host's callbacks
// come.
#include "background/BackgroundCheck.h"
#include "background/BackgroundRule.h"
#include "background/Consent.h"
#include "background/HostSession.h"
#include "background/Notification.h"
#include "convert/DateTime.h"
#include "convert/Utf8.h"
#include "library/LibraryCheck.h"
#include "library/Updater.h"
#include "library/updatechecker.h"
#include "version/FileVersion.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

namespace {

// At most a century between two checks: more would be no automatic check.
constexpr unsigned kMostIntervalHours = 876000;

// The version that skipping "" keeps: no release is older than it, so it
// silences none, and it reads back as "".
constexpr TFileVersion kNoneSkipped{};

// The host's text, when it is UTF-8.
std::optional<std::string> textOf(const char* text) {
    if (!text)
        return std::nullopt;
    std::string value(text);
    if (!DecodeUtf8(value))
        return std::nullopt;
    return value;
}

// The log lines of one call, to the host's log callback.
class TCallLog {
public:
    explicit TCallLog(const TUpdater& updater) : line_(updater.LogCallback()) {}
    void operator()(const std::string& line) const {
        if (line_)
            line_(line);
    }

private:
    std::function<void(const std::string&)> line_;
};

// Runs `work` with the host's session on the updater's thread, after the
// work queued before it, and gives its status: UC_BAD_ARGUMENT for a handle
// that is not an updater's, UC_BUSY from within one of its callbacks,
// UC_CANCELLED when uc_cancel dropped it before it started, UC_FAILED, saying
// why, when it raised.
int onUpdatersThread(
    uc_updater* handle,
    const std::function<int(TUpdater&, TUpdaterLoop&, THostSession&, const TCallLog&)>& work) {
    TUpdater* updater = UpdaterOf(handle);
    if (!updater)
        return UC_BAD_ARGUMENT;
    int status = UC_FAILED;
    const bool ran =
        updater->RunAndWait({.run =
                                 [&](TUpdaterLoop& loop) {
                                     const TCallLog log(*updater);
                                     try {
                                         const std::unique_ptr<THostSession> session =
                                             HostSession::New(updater->Config().ProgramName);
                                         status = work(*updater, loop, *session, log);
                                     } catch (const std::exception& error) {
                                         log(error.what());
                                         status = UC_FAILED;
                                     } catch (...) {
                                         status = UC_FAILED;
                                     }
                                 },
                             .cancelled = [&] { status = UC_CANCELLED; }});
    return ran ? status : UC_BUSY;
}

// Waits `wait` in the updater's loop; false when uc_cancel ended the wait.
bool waitInLoop(TUpdater& updater, TUpdaterLoop& loop, std::chrono::seconds wait) {
    bool cancelled = false;
    const std::unique_ptr<TTimer> timer = loop.TimerMaker()();
    TTransferWait& transferWait = loop.TransferWait();
    timer->Start(wait, [&] { transferWait.StopWaiting(); });
    const TRunningCancel cancel(updater, [&] {
        cancelled = true;
        timer->Stop();
        transferWait.StopWaiting();
    });
    transferWait.WaitForTransfer();
    return !cancelled;
}

TCheckOutcome outcomeOf(int status) {
    switch (status) {
    case UC_NEWER_VERSION:
        return TCheckOutcome::NewVersion;
    case UC_NO_NEWER_VERSION:
        return TCheckOutcome::NoNewVersion;
    default:
        return TCheckOutcome::Failed;
    }
}

// One check of the updater's, and why it failed, for the log.
TLibraryCheckResult checkOnce(TUpdater& updater, TUpdaterLoop& loop, const TCallLog& log) {
    TLibraryCheckResult check = RunLibraryCheck(updater, loop);
    if (!check.Failure.empty())
        log(check.Failure);
    return check;
}

// The due check, tried again while the server cannot be reached, and what
// follows it, as a start at log-in of the program does (TBackgroundCheck);
// but the host's program does not wait for the user's answer, and shows a
// notification without actions.
int backgroundCheck(TUpdater& updater, TUpdaterLoop& loop, THostSession& session,
                    const TCallLog& log, std::chrono::hours interval) {
    TUserSettings& settings = session.Settings();
    const std::int64_t started = SecondsSinceEpoch();
    if (const std::optional<std::string> why =
            TBackgroundCheck::WhyNotNow(settings, session.CheckLock(), started, interval)) {
        log(*why);
        return UC_OK;
    }
    TLibraryCheckResult check = checkOnce(updater, loop, log);
    for (std::size_t tries = 1; check.Status == UC_FAILED; ++tries) {
        const std::optional<std::chrono::seconds> wait = RetryWait(check.Transfer, tries);
        if (!wait)
            break;
        log("The server could not be reached: the automatic check is tried again in " +
            std::to_string(wait->count()) + " seconds");
        if (!waitInLoop(updater, loop, *wait))
            return UC_CANCELLED;
        if (!settings.AutomaticChecks()) {
            log(kTurnedOffDuringWait);
            return UC_OK;
        }
        check = checkOnce(updater, loop, log);
    }
    if (check.Status == UC_CANCELLED)
        return UC_CANCELLED;
    const TCheckOutcome outcome = outcomeOf(check.Status);
    const TBackgroundDecision decision =
        DecideAfterCheck(outcome, check.Release.Version, settings.SkippedVersion());
    if (decision.KeepTime) {
        try {
            settings.SetLastBackgroundCheck(started);
        } catch (const ESettingsError& error) {
            log(std::string("The time of the automatic check could not be kept: ") + error.what());
            if (decision.Notify) {
                log("The automatic check found version " + VersionToStr(check.Release.Version) +
                    ": nothing is shown, or it would be shown at every start");
                return UC_FAILED;
            }
        }
    }
    if (!decision.Notify) {
        log(decision.Why);
        // A version the user skipped is nothing to tell them of.
        return outcome == TCheckOutcome::NewVersion ? UC_NO_NEWER_VERSION : check.Status;
    }
    TNotification notification =
        NewVersionNotification(check.Release, UpdaterDesktop::UserDateSettings());
    notification.Title = updater.Config().ProgramName;
    if (const std::optional<std::string> why =
            HostSession::Notify(updater.Config().ProgramName, notification))
        log(*why);
    return UC_NEWER_VERSION;
}

} // namespace

extern "C" {

UC_API int UC_CALL uc_skip_version(uc_updater* updater, const char* version) {
    try {
        const std::optional<std::string> text = textOf(version);
        if (!text)
            return UC_BAD_ARGUMENT;
        const std::optional<TFileVersion> skipped =
            text->empty() ? kNoneSkipped : ParseVersionSetting(*text);
        if (!skipped)
            return UC_BAD_ARGUMENT;
        return onUpdatersThread(
            updater, [&](TUpdater&, TUpdaterLoop&, THostSession& session, const TCallLog& log) {
                try {
                    session.Settings().SetSkippedVersion(*skipped);
                } catch (const ESettingsError& error) {
                    log(std::string("The skipped version could not be kept: ") + error.what());
                    return UC_FAILED;
                }
                return UC_OK;
            });
    } catch (...) {
        return UC_FAILED;
    }
}

UC_API int UC_CALL uc_skipped_version(uc_updater* updater, char** version) {
    try {
        if (!version)
            return UC_BAD_ARGUMENT;
        *version = nullptr;
        std::string text;
        const int status = onUpdatersThread(
            updater, [&](TUpdater&, TUpdaterLoop&, THostSession& session, const TCallLog&) {
                const std::optional<TFileVersion> skipped = session.Settings().SkippedVersion();
                if (skipped && *skipped != kNoneSkipped)
                    text = VersionToStr(*skipped);
                return UC_OK;
            });
        if (status != UC_OK)
            return status;
        char* copy = static_cast<char*>(std::malloc(text.size() + 1));
        if (!copy)
            return UC_FAILED;
        std::memcpy(copy, text.c_str(), text.size() + 1);
        *version = copy;
        return UC_OK;
    } catch (...) {
        return UC_FAILED;
    }
}

UC_API int UC_CALL uc_automatic_checks(uc_updater* updater) {
    // As settings that cannot be read: no consent.
    constexpr int kNotGiven = 0;
    try {
        bool given = false;
        const int status = onUpdatersThread(
            updater, [&](TUpdater&, TUpdaterLoop&, THostSession& session, const TCallLog&) {
                given = TConsent(session.Settings(), session.Registration()).Given();
                return UC_OK;
            });
        if (status == UC_OK)
            return given ? 1 : kNotGiven;
        return status == UC_FAILED ? kNotGiven : status;
    } catch (...) {
        return kNotGiven;
    }
}

UC_API int UC_CALL uc_set_automatic_checks(uc_updater* updater, int enabled, const char* program,
                                           const char* argument) {
    try {
        if (enabled != 0 && enabled != 1)
            return UC_BAD_ARGUMENT;
        const std::optional<std::string> programText = program ? textOf(program) : "";
        const std::optional<std::string> argumentText = argument ? textOf(argument) : "";
        if (!programText || !argumentText)
            return UC_BAD_ARGUMENT;
        return onUpdatersThread(updater, [&](TUpdater&, TUpdaterLoop&, THostSession& session,
                                             const TCallLog& log) {
            if (enabled) {
                try {
                    session.SetCommand(program ? *programText : HostSession::RunningProgram(),
                                       *argumentText);
                } catch (const ERegistrationError& error) {
                    log(std::string("Automatic checks could not be turned on: ") + error.what());
                    return UC_BAD_ARGUMENT;
                }
            }
            TConsent consent(session.Settings(), session.Registration());
            const TConsent::TChange change = consent.Change(enabled == 1);
            if (change.Failure) {
                log(kConsentNotChangedLine);
                log(*change.Failure);
                return UC_FAILED;
            }
            return UC_OK;
        });
    } catch (...) {
        return UC_FAILED;
    }
}

UC_API int UC_CALL uc_background_check(uc_updater* updater, unsigned interval_hours) {
    try {
        if (interval_hours < 1 || interval_hours > kMostIntervalHours)
            return UC_BAD_ARGUMENT;
        return onUpdatersThread(updater, [&](TUpdater& self, TUpdaterLoop& loop,
                                             THostSession& session, const TCallLog& log) {
            return backgroundCheck(self, loop, session, log, std::chrono::hours(interval_hours));
        });
    } catch (...) {
        return UC_FAILED;
    }
}

} // extern "C"
