/*
 * Runs TBackgroundCheck against settings, a lock, a window, a notifier and a timer that live in
 * memory, with the time passed in as a number. Start::Run first asks WhyNotNow, which may take the
 * lock and correct the time kept, and goes on to the check only if no reason comes back. The
 * notifier keeps the listener and the timer keeps its callback, so a test delivers the user's
 * answer or the end of a wait itself, with no real waiting. Results are read from the counters and
 * recorded lines of these doubles.
 */
#include "background/BackgroundCheck.h"

#include "convert/ConvertError.h"

#include <gtest/gtest.h>
#include <vector>

// The rule of automatic checks, through the core as every desktop drives it:
// whether a start at log-in checks, what it tells the user afterwards, and
// what it keeps.

namespace {

using namespace std::chrono_literals;

// Passed as "now" throughout, so no result depends on the machine's clock.
constexpr std::int64_t kNow = 1'780'000'000;
// In seconds, as the settings keep the time, so that rows can lie one second to either side of the
// limit.
const std::int64_t kInterval = std::chrono::seconds(kCheckInterval).count();

TFileVersion version(const char* text) {
    TFileVersion parsed;
    StrToVersion(text, parsed);
    return parsed;
}

// Settings held in plain members that a test sets and reads directly. Each setter calls
// failIfAsked before it stores, so a failed write leaves the old value in place, and the getters
// go on working.
class MemorySettings : public TUserSettings {
public:
    bool AutomaticChecks() const override { return automatic; }
    void SetAutomaticChecks(bool on) override {
        failIfAsked();
        automatic = on;
    }
    std::optional<std::int64_t> LastBackgroundCheck() const override { return lastCheck; }
    void SetLastBackgroundCheck(std::int64_t seconds) override {
        failIfAsked();
        lastCheck = seconds;
    }
    std::optional<TFileVersion> SkippedVersion() const override { return skipped; }
    void SetSkippedVersion(const TFileVersion& version) override {
        failIfAsked();
        skipped = version;
    }

    // On from the beginning, with no last check, so a fresh Start is due for a check unless the
    // test says otherwise.
    bool automatic = true;
    std::optional<std::int64_t> lastCheck;
    std::optional<TFileVersion> skipped;
    // May be turned on halfway through a test, to let the time of the check be kept and a later
    // write fail.
    bool failWrites = false;

private:
    void failIfAsked() const {
        if (failWrites)
            throw ESettingsError("the disk is full");
    }
};

// A window whose check decides what the test says, and finds 9.2.0.1.
class ScriptedWindow : public TBuiltInCheck, public TBackgroundWindow {
public:
    // The try is counted before it is compared: with failingTries at 1, the first call fails and
    // the second returns the outcome. A success sets the failure back to None, so TransferFailure
    // speaks of the latest try and not of an earlier one.
    TCheckOutcome CheckBuiltInAddress() override {
        ++checks;
        if (checks <= failingTries) {
            lastFailure = failure;
            return TCheckOutcome::Failed;
        }
        lastFailure = THTTPFailure::None;
        return outcome;
    }
    // What decides between another try and giving up. With None a failed check counts as answered
    // by the server, so an outcome of Failed without failingTries is not tried again.
    THTTPFailure TransferFailure() const override { return lastFailure; }
    const TUpdateInfo& FoundRelease() const override { return found; }
    // A fixed pattern and not the machine's, so that the notification can be compared word for
    // word: 15 March 2026 must read 15/03/2026.
    TDateSettings DateFormat() const override {
        return {TShortDateFormat::FromPattern("dd/MM/yyyy").value(), 2026};
    }
    void ShowWindow() override { ++shown; }
    void EndProgram() override { ++ended; }
    void Explain(const std::string& line) override { explained.push_back(line); }

    TCheckOutcome outcome = TCheckOutcome::NewVersion;
    // The first tries fail so, before the server answers with `outcome`.
    int failingTries = 0;
    THTTPFailure failure = THTTPFailure::None;
    THTTPFailure lastFailure = THTTPFailure::None;
    TUpdateInfo found = [] {
        TUpdateInfo release;
        release.Version = version("9.2.0.1");
        release.Date = EncodeDate(2026, 3, 15);
        return release;
    }();
    // Counts and not flags, so that a second check, showing or ending is noticed.
    int checks = 0;
    int shown = 0;
    int ended = 0;
    std::vector<std::string> explained;
};

class RecordingNotifier : public TNotifier {
public:
    // The listener is kept even when there is no service, but the notification is recorded only
    // when it would really appear. The result tells the caller which of the two happened.
    bool Show(const TNotification& notification, TListener& answers) override {
        listener = &answers;
        if (service)
            shown.push_back(notification);
        return service;
    }
    // Does not call NotificationClosed, so a test that wants the server's closing signal sends it
    // itself.
    void Withdraw() override { ++withdrawn; }

    bool service = true;
    std::vector<TNotification> shown;
    // Null until Show is called, so a test must see that Run notified before it uses this. Not
    // owned.
    TListener* listener = nullptr;
    int withdrawn = 0;
};

// A timer that runs out when the test says so. Start replaces whatever was pending, and Stop drops
// it.
class ManualTimer : public TTimer {
public:
    void Start(std::chrono::milliseconds after, std::function<void()> expired) override {
        started = after;
        expired_ = std::move(expired);
    }
    void Stop() override { expired_ = nullptr; }
    void Expire() {
        // The callback is taken out before it is called, because it may call Start for the next
        // wait; cleared afterwards, that new wait would be lost. It also makes a second Expire do
        // nothing.
        if (auto expired = std::exchange(expired_, nullptr))
            expired();
    }
    bool Running() const { return expired_ != nullptr; }

    // The length of the latest wait. It stays after Stop or Expire, so Running has to tell whether
    // that wait is still pending.
    std::optional<std::chrono::milliseconds> started;

private:
    std::function<void()> expired_;
};

// The lock of the automatic check, free, held by another copy, or not to be
// had; `whenTaken` is what another copy did just before it let the lock go.
class FakeLock : public TCheckLock {
public:
    enum class State { Free, HeldByAnother, Broken };

    // Calls are counted before anything can fail, so a Take that throws counts too. whenTaken runs
    // before the result is returned: settings read after Take show what the other copy wrote, and
    // settings read earlier do not.
    bool Take() override {
        ++taken;
        if (state == State::Broken)
            throw ESettingsError("the folder is a file");
        if (whenTaken)
            whenTaken();
        return state == State::Free;
    }

    State state = State::Free;
    std::function<void()> whenTaken;
    int taken = 0;
};

// A start at log-in, as a desktop's main() makes it.
struct Start {
    MemorySettings settings;
    FakeLock lock;
    ScriptedWindow window;
    RecordingNotifier notifier;
    ManualTimer timer;
    // Declared last because it is built from the members above, which must exist by then. The
    // window is passed twice, once as the check and once as the window.
    TBackgroundCheck run{settings, window, window, notifier, timer};

    // Whether the program goes on in its event loop.
    bool Run() {
        // The reason joins the lines the check itself explains, so a test finds both kinds in one
        // list. A false result means that the program ends without entering its event loop.
        if (const auto why = TBackgroundCheck::WhyNotNow(settings, lock, kNow)) {
            window.explained.push_back(*why);
            return false;
        }
        return run.Run(kNow);
    }
};

struct Row {
    const char* name;
    bool automatic;
    std::optional<std::int64_t> lastCheck;
    TCheckOutcome outcome;
    // The version skipped before this start, as text; none leaves the setting empty.
    std::optional<const char*> skipped;
    // What follows: whether the check runs, a notification shows, the time of
    // this check is kept, and what standard error says when silent.
    bool checks;
    bool notifies;
    // Not the same as "checks": a clock set back keeps a new time without a check, and a failed
    // check keeps none.
    bool keepsTime;
    // The beginning of the one line explained; empty when a notification shows.
    const char* why;
};

const Row kRows[] = {
    {"automatic checks off", false, std::nullopt, TCheckOutcome::NewVersion, std::nullopt, false,
     false, false, "Automatic checks are off: no check is made"},
    {"checked an hour ago", true, kNow - 3600, TCheckOutcome::NewVersion, std::nullopt, false,
     false, false, "The last automatic check was less than"},
    {"checked a second short of the interval", true, kNow - kInterval + 1,
     TCheckOutcome::NewVersion, std::nullopt, false, false, false,
     "The last automatic check was less than"},
    {"checked an interval ago", true, kNow - kInterval, TCheckOutcome::NewVersion, std::nullopt,
     true, true, true, ""},
    {"never checked", true, std::nullopt, TCheckOutcome::NewVersion, std::nullopt, true, true, true,
     ""},
    {"the clock went back", true, kNow + 3600, TCheckOutcome::NewVersion, std::nullopt, false,
     false, true, "The last automatic check is later than now, so the clock went back"},
    {"the clock went back by years", true, INT64_MAX, TCheckOutcome::NewVersion, std::nullopt,
     false, false, true, "The last automatic check is later than now, so the clock went back"},
    {"no newer version", true, std::nullopt, TCheckOutcome::NoNewVersion, std::nullopt, true, false,
     true, "The automatic check found no newer version: nothing is shown"},
    {"a failed check, or a signature not believed", true, kNow - 2 * kInterval,
     TCheckOutcome::Failed, std::nullopt, true, false, false,
     "The automatic check failed: nothing is shown"},
    {"the version found was skipped", true, std::nullopt, TCheckOutcome::NewVersion, "9.2.0.1",
     true, false, true,
     "The automatic check found version 9.2.0.1, and the user skipped version 9.2.0.1"},
    {"a newer version than found was skipped", true, std::nullopt, TCheckOutcome::NewVersion,
     "10.0.0.0", true, false, true, "The automatic check found version 9.2.0.1, and the user"},
    {"an older version than found was skipped", true, std::nullopt, TCheckOutcome::NewVersion,
     "9.2.0.0", true, true, true, ""},
};

TEST(BackgroundCheck, ChecksWhenDueAndTellsOnlyOfABelievedNewerVersionNotSkipped) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Start start;
        start.settings.automatic = row.automatic;
        start.settings.lastCheck = row.lastCheck;
        if (row.skipped)
            start.settings.skipped = version(*row.skipped);
        start.window.outcome = row.outcome;

        const bool goesOn = start.Run();

        EXPECT_EQ(start.window.checks, row.checks ? 1 : 0);
        // No row has a server out of reach, so the only reason to go on is a notification waiting
        // for its answer.
        EXPECT_EQ(goesOn, row.notifies);
        EXPECT_EQ(start.notifier.shown.size(), row.notifies ? 1u : 0u);
        // When the time is not to be kept, the earlier value must be untouched, so that the next
        // start finds the check just as due.
        EXPECT_EQ(start.settings.lastCheck, row.keepsTime ? std::optional(kNow) : row.lastCheck);
        EXPECT_EQ(start.window.shown, 0);
        // A silent start ends through Run's false result, not through EndProgram.
        EXPECT_EQ(start.window.ended, 0);
        if (row.notifies) {
            EXPECT_TRUE(start.window.explained.empty());
            EXPECT_EQ(start.timer.started, kNotificationWait);
        } else {
            // Exactly one line, so a silent start neither hides its reason nor gives two.
            ASSERT_EQ(start.window.explained.size(), 1u);
            EXPECT_EQ(start.window.explained.front().rfind(row.why, 0), 0u)
                << start.window.explained.front();
        }
    }
}

TEST(BackgroundCheck, TheNotificationNamesTheVersionAndTheDateInTheUsersFormat) {
    Start start;
    ASSERT_TRUE(start.Run());
    ASSERT_EQ(start.notifier.shown.size(), 1u);
    EXPECT_EQ(start.notifier.shown.front().Title, BuildSettings::kTitle);
    EXPECT_EQ(start.notifier.shown.front().Text,
              "Version 9.2.0.1 is available\nReleased 15/03/2026");
}

TEST(BackgroundCheck, EachAnswerEndsTheWaitAsItSays) {
    enum class Answer { Show, Skip, Closed, NoAnswer };
    // Closing is the one answer without a withdrawal, as the notification is gone already. Show is
    // the one that leaves the program running, since the window is now in use.
    const struct {
        const char* name;
        Answer answer;
        bool showsWindow;
        bool ends;
        bool withdraws;
        std::optional<const char*> skipped;
    } rows[] = {
        {"Show", Answer::Show, true, false, true, std::nullopt},
        {"Skip This Version", Answer::Skip, false, true, true, "9.2.0.1"},
        {"closed", Answer::Closed, false, true, false, std::nullopt},
        {"no answer within the wait", Answer::NoAnswer, false, true, true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start start;
        // Must hold before the next line, which follows a pointer that stays null until a
        // notification is shown.
        ASSERT_TRUE(start.Run());
        TNotifier::TListener& listener = *start.notifier.listener;
        switch (row.answer) {
        case Answer::Show:
            listener.ShowChosen();
            break;
        case Answer::Skip:
            listener.SkipChosen();
            break;
        case Answer::Closed:
            listener.NotificationClosed();
            break;
        case Answer::NoAnswer:
            start.timer.Expire();
            break;
        }
        // The server closes a notification once it is answered; that, a
        // second answer or the wait's end changes nothing more.
        listener.NotificationClosed();
        // In the rows other than Skip This Version, this late skip must not be kept: the version
        // skipped still has to be empty below.
        listener.SkipChosen();
        listener.ShowChosen();
        start.timer.Expire();

        // An answer must stop the wait too, or its end would later close a program whose window
        // the user has just opened.
        EXPECT_FALSE(start.timer.Running());
        EXPECT_EQ(start.window.shown, row.showsWindow ? 1 : 0);
        EXPECT_EQ(start.window.ended, row.ends ? 1 : 0);
        EXPECT_EQ(start.notifier.withdrawn, row.withdraws ? 1 : 0);
        EXPECT_EQ(start.settings.skipped,
                  row.skipped ? std::optional(version(*row.skipped)) : std::nullopt);
    }
}

TEST(BackgroundCheck, WithoutANotificationServiceTheWindowShows) {
    Start start;
    start.notifier.service = false;
    // True although nothing was notified: the window that shows instead needs the event loop.
    EXPECT_TRUE(start.Run());
    EXPECT_EQ(start.window.shown, 1);
    EXPECT_EQ(start.window.ended, 0);
    // No answer is awaited, so no wait may be running that would end the program under the open
    // window.
    EXPECT_FALSE(start.timer.Running());
    ASSERT_EQ(start.window.explained.size(), 1u);
    EXPECT_EQ(start.window.explained.front(),
              "No notification service answered: the window is shown instead");
}

// A notification whose check's time cannot be kept would be shown again at
// every start, and its "Skip" could not be kept either: nothing is shown.
TEST(BackgroundCheck, ACheckWhoseTimeCannotBeKeptShowsNothing) {
    Start start;
    start.settings.failWrites = true;
    EXPECT_FALSE(start.Run());
    // The check does run, because the time is written after it and the failure cannot be known
    // earlier.
    EXPECT_EQ(start.window.checks, 1);
    EXPECT_TRUE(start.notifier.shown.empty());
    EXPECT_FALSE(start.timer.Running());
    EXPECT_EQ(start.window.explained,
              (std::vector<std::string>{
                  "The time of the automatic check could not be kept: the disk is full",
                  "The automatic check found version 9.2.0.1: nothing is shown, or it would be "
                  "shown at every start"}));
}

TEST(BackgroundCheck, ASkipThatCannotBeKeptIsExplainedAndEndsTheProgram) {
    Start start;
    ASSERT_TRUE(start.Run());
    // Turned on after Run, so the time of the check was kept and the skip is the first write to
    // fail.
    start.settings.failWrites = true;
    start.notifier.listener->SkipChosen();
    // The notification is withdrawn and the program ends as after a skip that was kept; the
    // explained line is the one difference.
    EXPECT_EQ(start.window.ended, 1);
    EXPECT_EQ(start.notifier.withdrawn, 1);
    EXPECT_EQ(
        start.window.explained,
        (std::vector<std::string>{"The skipped version could not be kept: the disk is full"}));
}

// The clock went back: the time of the last check becomes now, so that the
// next start that checks is a whole interval later, not the first after the
// clock catches up with the time kept.
TEST(BackgroundCheck, AClockSetBackWaitsAWholeIntervalFromNow) {
    Start start;
    // Run returns false through WhyNotNow, which has by then replaced the time ahead of the clock
    // with kNow.
    start.settings.lastCheck = kNow + 25 * 3600;
    EXPECT_FALSE(start.Run());
    EXPECT_EQ(start.settings.lastCheck, kNow);
    // Counted from the corrected time, the last second of the interval is still too early and the
    // next one is due. value_or turns a missing reason into an empty text, which fails the
    // comparison instead of throwing.
    EXPECT_EQ(TBackgroundCheck::WhyNotNow(start.settings, start.lock, kNow + kInterval - 1)
                  .value_or("")
                  .rfind("The last automatic check was less than", 0),
              0u);
    EXPECT_EQ(TBackgroundCheck::WhyNotNow(start.settings, start.lock, kNow + kInterval),
              std::nullopt);
    // WhyNotNow only decides: even when it finds the check due, it makes none.
    EXPECT_EQ(start.window.checks, 0);
}

// A host of the library gives its own interval, which the rule and its words
// follow, the clock set back too.
TEST(BackgroundCheck, AnotherIntervalIsWaitedAndNamed) {
    Start start;
    const std::chrono::hours month{720};
    // 720 hours are 2,592,000 seconds; the two times below lie one second short of that and
    // exactly on it.
    const std::int64_t seconds = std::chrono::seconds(month).count();
    start.settings.lastCheck = kNow - seconds + 1;
    EXPECT_EQ(TBackgroundCheck::WhyNotNow(start.settings, start.lock, kNow, month),
              "The last automatic check was less than 720 hours ago: no check is made");
    start.settings.lastCheck = kNow - seconds;
    EXPECT_EQ(TBackgroundCheck::WhyNotNow(start.settings, start.lock, kNow, month), std::nullopt);
    // One second ahead of the clock is enough to count as set back, and the interval passed in is
    // the one the text names.
    start.settings.lastCheck = kNow + 1;
    EXPECT_EQ(TBackgroundCheck::WhyNotNow(start.settings, start.lock, kNow, std::chrono::hours{2}),
              "The last automatic check is later than now, so the clock went back: the next is "
              "due 2 hours from now, and no check is made");
    EXPECT_EQ(start.settings.lastCheck, kNow);
}

TEST(BackgroundCheck, AClockSetBackWhoseTimeCannotBeKeptSaysSo) {
    Start start;
    start.settings.lastCheck = kNow + 1;
    start.settings.failWrites = true;
    // Still no check, although the corrected time could not be stored.
    EXPECT_FALSE(start.Run());
    ASSERT_EQ(start.window.explained.size(), 1u);
    // The failure is added to the reason already given, within the same line, so the text is
    // searched for and not compared from its beginning.
    EXPECT_NE(start.window.explained.front().find(
                  "; the time of the check could not be kept: the disk is full"),
              std::string::npos)
        << start.window.explained.front();
    EXPECT_EQ(start.window.checks, 0);
}

// Copies started together: whether a check is due is read under the lock,
// which the one that checks holds until it ends, so the others make no check.
TEST(BackgroundCheck, OnlyTheCopyThatHoldsTheLockChecks) {
    const struct {
        const char* name;
        bool automatic;
        FakeLock::State lock;
        // What the copy that held the lock until now kept.
        std::optional<std::int64_t> keptMeanwhile;
        // 0 when automatic checks are off: that is settled before the lock is asked for.
        int taken;
        bool checks;
        const char* why;
    } rows[] = {
        {"the lock is free", true, FakeLock::State::Free, std::nullopt, 1, true, ""},
        {"another copy holds it", true, FakeLock::State::HeldByAnother, std::nullopt, 1, false,
         kCheckUnderWay},
        {"another copy checked just before it let it go", true, FakeLock::State::Free, kNow, 1,
         false, "The last automatic check was less than"},
        {"it cannot be had", true, FakeLock::State::Broken, std::nullopt, 1, false,
         "The automatic check cannot be kept from running twice: the folder is a file: no check "
         "is made"},
        {"automatic checks are off", false, FakeLock::State::HeldByAnother, std::nullopt, 0, false,
         "Automatic checks are off: no check is made"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start start;
        start.settings.automatic = row.automatic;
        start.lock.state = row.lock;
        // Stores the other copy's time inside Take. A start that had read the last check before
        // taking the lock would still see none, and would check a second time.
        if (row.keptMeanwhile)
            start.lock.whenTaken = [&start, &row] { start.settings.lastCheck = row.keptMeanwhile; };

        // The window finds a new version by default, so here a check that runs also notifies and
        // goes on.
        EXPECT_EQ(start.Run(), row.checks);

        EXPECT_EQ(start.lock.taken, row.taken);
        EXPECT_EQ(start.window.checks, row.checks ? 1 : 0);
        EXPECT_EQ(start.notifier.shown.size(), row.checks ? 1u : 0u);
        if (!row.checks) {
            ASSERT_EQ(start.window.explained.size(), 1u);
            EXPECT_EQ(start.window.explained.front().rfind(row.why, 0), 0u)
                << start.window.explained.front();
        }
    }
}

// A server that cannot be reached, as before the network is up, is tried
// again after each of kRetryWaits, then given up until the next start; a
// server that answered, whatever it said, is not.
TEST(BackgroundCheck, AServerThatCannotBeReachedIsTriedAgainForAFewMinutes) {
    // A copy in a vector, so that it compares directly with the waits recorded below.
    const std::vector<std::chrono::milliseconds> allWaits(kRetryWaits.begin(), kRetryWaits.end());
    const struct {
        const char* name;
        THTTPFailure failure;
        // How many tries fail before one succeeds: 3 means waits of 5, 15 and 45 seconds, and an
        // answer at the fourth try.
        int failingTries;
        // What follows: the waits before each new try, and whether it notifies.
        std::vector<std::chrono::milliseconds> waits;
        bool notifies;
    } rows[] = {
        {"the name is found at the second try", THTTPFailure::NameNotFound, 1, {5s}, true},
        {"the server comes up at the fourth try",
         THTTPFailure::ConnectFailed,
         3,
         {5s, 15s, 45s},
         true},
        {"the server answers at the last try", THTTPFailure::ConnectTimedOut,
         static_cast<int>(kRetryWaits.size()), allWaits, true},
        {"the server never comes up", THTTPFailure::ConnectFailed, 100, allWaits, false},
        {"an answer of the server's", THTTPFailure::None, 1, {}, false},
        {"a certificate refused", THTTPFailure::TlsFailed, 1, {}, false},
        {"a connection cut", THTTPFailure::ConnectionLost, 1, {}, false},
        {"a transfer too slow", THTTPFailure::Stalled, 1, {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start start;
        // Due, but not empty, so that a time left alone can be told from one newly kept.
        start.settings.lastCheck = kNow - 2 * kInterval;
        start.window.failure = row.failure;
        start.window.failingTries = row.failingTries;

        bool goesOn = start.Run();
        std::vector<std::chrono::milliseconds> waits;
        // Plays the event loop: each turn records a wait and lets it run out. It must stop once a
        // notification shows, because the timer then runs for the user's answer, and expiring it
        // would end the program.
        while (goesOn && start.notifier.shown.empty() && start.timer.Running()) {
            waits.push_back(*start.timer.started);
            EXPECT_EQ(start.window.ended, 0);
            start.timer.Expire();
            // Once Run has returned, a later try can report the end only through EndProgram.
            goesOn = start.window.ended == 0;
        }

        EXPECT_EQ(waits, row.waits);
        // One try at the start and one after each wait: three waits make four checks.
        EXPECT_EQ(start.window.checks, static_cast<int>(row.waits.size()) + 1);
        EXPECT_EQ(start.notifier.shown.size(), row.notifies ? 1u : 0u);
        // Giving up leaves the old time, so the next start is due at once.
        EXPECT_EQ(start.settings.lastCheck,
                  row.notifies ? std::optional(kNow) : std::optional(kNow - 2 * kInterval));
        // A program that went on to wait for a try ends when it gives up.
        EXPECT_EQ(start.window.ended, !row.notifies && !row.waits.empty() ? 1 : 0);
        if (!row.waits.empty()) {
            // The first line explained is that of the first wait, 5 seconds.
            EXPECT_EQ(start.window.explained.front(),
                      "The server could not be reached: the automatic check is tried again in 5 "
                      "seconds");
        }
        if (!row.notifies) {
            EXPECT_EQ(start.window.explained.back(),
                      "The automatic check failed: nothing is shown");
        }
    }
}

// The user unticks the box in the window while the check waits to be tried
// again: the wait ends, and nothing more is fetched, shown or kept.
TEST(BackgroundCheck, ChecksTurnedOffDuringAWaitAreNotTriedAgain) {
    Start start;
    start.settings.lastCheck = kNow - 2 * kInterval;
    start.window.failure = THTTPFailure::ConnectFailed;
    // A second try would succeed and notify, so a single check below proves that none was made.
    start.window.failingTries = 1;
    ASSERT_TRUE(start.Run());
    ASSERT_TRUE(start.timer.Running());

    // Changed between Run and the end of the wait, so the setting has to be read again when the
    // timer runs out; the answer from the start is out of date.
    start.settings.automatic = false;
    start.timer.Expire();

    EXPECT_EQ(start.window.checks, 1);
    EXPECT_TRUE(start.notifier.shown.empty());
    EXPECT_EQ(start.settings.lastCheck, kNow - 2 * kInterval);
    // Run has already returned true, so the program must be ended through the window.
    EXPECT_EQ(start.window.ended, 1);
    EXPECT_FALSE(start.timer.Running());
    EXPECT_EQ(start.window.explained.back(),
              "Automatic checks were turned off while the check waited to be tried again: no "
              "check is made");
}

} // namespace
