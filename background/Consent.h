#pragma once

#include "background/StartupRegistration.h"
#include "background/UserSettings.h"
#include "check/UpdateCheck.h"

#include <optional>
#include <string>

// The log line of a change to automatic checks that could not be made;
// standard error says why.
inline constexpr char kConsentNotChangedLine[] = "Automatic Checks Not Changed";

// The user's consent to automatic checks, the window's check box "Check for
// new versions automatically": the setting, and the desktop's start-up
// registration that makes the checks happen.
class TConsent {
public:
    TConsent(TUserSettings& settings, TStartupRegistration& registration);

    // Whether the program checks automatically: the user allowed it and the
    // desktop still starts the program at log-in (the user may have removed
    // the registration through the desktop's own settings).
    bool Given() const;

    struct TChange {
        // Given() afterwards: what the box shows.
        bool Given = false;
        // Why the change could not be made, for standard error.
        std::optional<std::string> Failure;
    };
    // The box ticked (on) or unticked: keeps the setting and registers or
    // unregisters. A change that fails leaves automatic checks as they were
    // where it can.
    TChange Change(bool on);

private:
    TUserSettings& settings_;
    TStartupRegistration& registration_;
};

// The window's box "Check for new versions automatically" clicked, to be
// `wanted`: the consent changes, or the check's log says it did not and why
// goes to the program's output. The box then shows what this returns.
bool AutomaticChecksClicked(TConsent& consent, bool wanted, TUpdateCheck& check);
