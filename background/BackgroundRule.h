#pragma once

#include "check/BuildSettings.h"
#include "check/CheckOutcome.h"
#include "version/FileVersion.h"

#include <chrono>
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

// Why a start with --background makes no check now, for standard error;
// nothing when a check is due. One is due when the user allowed automatic
// checks and kCheckInterval has passed since the last completed one, or none
// was made; a clock that went back before it counts as due.
std::optional<std::string>
WhyNoBackgroundCheck(bool automaticChecks, std::optional<std::int64_t> lastCheck, std::int64_t now);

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
