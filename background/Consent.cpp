/*
 * Keeps the user's consent to automatic checks in two places, the setting and the start-up
 * registration, and counts it as given only when both agree. Change orders its steps so that a
 * failure halfway does not leave a registration without the setting.
 */
#include "background/Consent.h"

TConsent::TConsent(TUserSettings& settings, TStartupRegistration& registration)
    : settings_(settings), registration_(registration) {}

bool TConsent::Given() const {
    return settings_.AutomaticChecks() && registration_.IsRegistered();
}

TConsent::TChange TConsent::Change(bool on) {
    std::optional<std::string> failure;
    try {
        if (on) {
            registration_.Register();
            try {
                settings_.SetAutomaticChecks(true);
            } catch (const ESettingsError&) {
                // Without the setting, the registration would start a program
                // that checks nothing.
                registration_.Unregister();
                // Passes the settings' error on to the outer handler, which words it for the user.
                throw;
            }
        } else {
            // Once the registration is gone, nothing starts the program at
            // log-in, whatever the setting says.
            registration_.Unregister();
            settings_.SetAutomaticChecks(false);
        }
    } catch (const std::runtime_error& error) {
        failure = std::string(on ? "Automatic checks could not be turned on: "
                                 : "Automatic checks could not be turned off: ") +
                  error.what();
    }
    // Given is read anew instead of returning `on`, so after a failure the caller shows what
    // really holds.
    return {Given(), failure};
}

bool AutomaticChecksClicked(TConsent& consent, bool wanted, TUpdateCheck& check) {
    const TConsent::TChange change = consent.Change(wanted);
    if (change.Failure) {
        check.AppendToLog(kConsentNotChangedLine);
        check.AppendFailure(*change.Failure);
    }
    return change.Given;
}
