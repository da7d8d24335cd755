#pragma once

#include "check/BuildSettings.h"
#include "check/CheckOutcome.h"
#include "check/HTTPFailure.h"
#include "version/FileVersion.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// When a start at log-in checks, and what it tells the user afterwards: the
// rule of automatic checks, the same on every desktop.

// The least time between two background checks that completed.
inline constexpr std::chrono::hours kCheckInterval{BuildSettings::kCheckIntervalHours};

// How long a notification waits for the user's answer before the program
// takes it back and ends: the program never stays resident.
inline constexpr std::chrono::minutes kNotificationWait{10};

// How long a check that could not reach the server waits before it is tried
// again, one wait after each try, five minutes and five seconds in all: at
// log-in the network often comes up a moment later (a laptop's Wi-Fi). After
// the last try the program gives up until its next start.
inline constexpr std::array<std::chrono::seconds, 5> kRetryWaits{
    std::chrono::seconds{5}, std::chrono::seconds{15}, std::chrono::seconds{45},
    std::chrono::minutes{2}, std::chrono::minutes{2}};

// Why a start with --background makes no check now, for standard error, and
// what it keeps.
struct TStartDecision {
    // Nothing when a check is due.
    std::optional<std::string> Why;
    // The last check's time is later than now, so the clock went back: now
    // becomes the time of the last check, and the next check waits a whole
    // interval, rather than one at every start until the clock catches up.
    bool ResetTime = false;
};

// A check is due when the user allowed automatic checks and `interval` has
// passed since the last completed one, or none was made: kCheckInterval for
// this program, the host's own for a program that embeds the library.
TStartDecision DecideAtStart(bool automaticChecks, std::optional<std::int64_t> lastCheck,
                             std::int64_t now, std::chrono::hours interval = kCheckInterval);

// Why a start with --background makes no check while another copy of the
// program holds the lock of the automatic check (TCheckLock).
inline constexpr char kCheckUnderWay[] =
    "Another copy of the program is making the automatic check: no check is made";

// Why a check that waited to be tried again (RetryWait) is not: the user
// turned automatic checks off in the window meanwhile.
inline constexpr char kTurnedOffDuringWait[] =
    "Automatic checks were turned off while the check waited to be tried again: no check is made";

// What a background check does once it has ended.
struct TBackgroundDecision {
    // A believed newer version the user has not skipped: tell the user.
    bool Notify = false;
    // The check completed (failed ones do not): the next is due an interval
    // after this one.
    bool KeepTime = false;
    // Why the program stays silent, for standard error; empty when it notifies.
    std::string Why;
};

// `found` is the version the check's file named; `skipped` the one the user
// chose to skip. A skipped version silences itself and every older one.
TBackgroundDecision DecideAfterCheck(TCheckOutcome outcome, const TFileVersion& found,
                                     const std::optional<TFileVersion>& skipped);

// How long to wait before trying again a check whose transfer failed so,
// after `tries` tries; nothing when it is not tried again. Only a server that
// could not be reached at all is: a network not yet up looks so. An answer,
// whatever it says, is the server's, and another try would get the same.
std::optional<std::chrono::seconds> RetryWait(THTTPFailure failure, std::size_t tries);
