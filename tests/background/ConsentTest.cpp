/*
 * Puts TConsent between in-memory settings and an in-memory registration, either of which can be
 * told to refuse writes. A table gives the state before a change, the change and the state
 * expected after it. The one test builds new fakes for each row, so no row sees what another left,
 * and then compares what Change returns with what the consent and both fakes hold.
 */
#include "background/Consent.h"

#include <gtest/gtest.h>

namespace {

// Keeps the automatic flag alone; the other getters answer nullopt and the other setters drop what
// they are given.
class Settings : public TUserSettings {
public:
    bool AutomaticChecks() const override { return automatic; }
    void SetAutomaticChecks(bool on) override {
        // The throw comes before the assignment, so a refused write leaves the old value for the
        // test to find.
        if (fails)
            throw ESettingsError("the disk is full");
        automatic = on;
    }
    std::optional<std::int64_t> LastBackgroundCheck() const override { return std::nullopt; }
    void SetLastBackgroundCheck(std::int64_t) override {}
    std::optional<TFileVersion> SkippedVersion() const override { return std::nullopt; }
    void SetSkippedVersion(const TFileVersion&) override {}

    bool automatic = false;
    bool fails = false;
};

class Registration : public TStartupRegistration {
public:
    void Register() override {
        if (fails)
            throw ERegistrationError("the folder is read-only");
        registered = true;
    }
    void Unregister() override {
        if (fails)
            throw ERegistrationError("the folder is read-only");
        registered = false;
    }
    bool IsRegistered() const override { return registered; }

    bool registered = false;
    bool fails = false;
};

struct Row {
    const char* name;
    // Before.
    bool automatic;
    bool registered;
    bool settingsFail;
    bool registrationFails;
    // The box ticked or unticked, and what follows.
    bool on;
    bool given;
    bool automaticAfter;
    bool registeredAfter;
    // Null where the change succeeds.
    const char* failure;
};

// The two failing ways to untick end differently. With the registration stuck, nothing changes and
// consent stays given; with the setting stuck, the registration is already gone, so consent is
// withdrawn although the flag is still true.
const Row kRows[] = {
    {"ticked", false, false, false, false, true, true, true, true, nullptr},
    {"unticked", true, true, false, false, false, false, false, false, nullptr},
    {"ticked again where the desktop removed the entry", true, false, false, false, true, true,
     true, true, nullptr},
    {"ticked, the registration fails", false, false, false, true, true, false, false, false,
     "Automatic checks could not be turned on: the folder is read-only"},
    {"ticked, the setting cannot be kept", false, false, true, false, true, false, false, false,
     "Automatic checks could not be turned on: the disk is full"},
    {"unticked, the registration cannot be removed", true, true, false, true, false, true, true,
     true, "Automatic checks could not be turned off: the folder is read-only"},
    {"unticked, the setting cannot be kept", true, true, true, false, false, false, true, false,
     "Automatic checks could not be turned off: the disk is full"},
};

TEST(Consent, TheBoxShowsWhetherTheProgramChecksAutomaticallyAfterEachChange) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Settings settings;
        settings.automatic = row.automatic;
        settings.fails = row.settingsFail;
        Registration registration;
        registration.registered = row.registered;
        registration.fails = row.registrationFails;
        TConsent consent(settings, registration);
        // Consent needs both halves: in the third row the flag is true but the entry is gone, so
        // the box starts unticked.
        EXPECT_EQ(consent.Given(), row.automatic && row.registered);

        const TConsent::TChange change = consent.Change(row.on);
        EXPECT_EQ(change.Given, row.given);
        EXPECT_EQ(consent.Given(), row.given);
        EXPECT_EQ(settings.automatic, row.automaticAfter);
        EXPECT_EQ(registration.registered, row.registeredAfter);
        EXPECT_EQ(change.Failure,
                  row.failure ? std::optional<std::string>(row.failure) : std::nullopt);
    }
}

} // namespace
