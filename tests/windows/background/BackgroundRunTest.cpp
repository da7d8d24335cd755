#include "tests/windows/ui/TestWindow.h"
//
#include "NotificationArea.h"
#include "background/BackgroundRule.h"
#include "tests/check/DownloadTable.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/SignedRelease.h"
#include "windows/background/BackgroundRun.h"
#include "windows/ui/RegionalDates.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A start at log-on whose check is due, in the test's thread: the window with
// keys and a downloads folder of the test's own, checking the signed release
// on the tests' nginx, with the icon in Wine's shell. What the icon asks of
// the shell is written down, and passed on.
class BackgroundRunTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        form.PublisherKeys = ParsePublicKeys(signedrelease::PublicKey()).value();
        form.InfoFileURL = nginxUrl("/signed/update.txt");
        form.DownloadTimeOut.Stall = kDownloadStall;
        // As for any start whose check is due.
        settings.SetAutomaticChecks(true);
    }
    void TearDown() override { fs::remove_all(folder); }

    const fs::path folder =
        fs::temp_directory_path() / ("background-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     std::to_string(GetTickCount64()));
    TestWindow window{[this](TForm1::UrlOpener opener, TRegistryKeys keys) {
        return std::unique_ptr<TForm1>(
            std::make_unique<ScratchDownloads>(std::move(opener), std::move(keys), folder));
    }};
    TForm1& form = window.form();
    SettingsRegistry settings{window.keys.Settings};
    std::vector<DWORD> asked;
    UINT iconMessage = 0;
    BackgroundRun run{form, settings, [this](DWORD message, NOTIFYICONDATAW& data) {
                          asked.push_back(message);
                          if (message == NIM_ADD)
                              iconMessage = data.uCallbackMessage;
                          return NotificationIcon::SystemShell()(message, data);
                      }};

    // What the shell tells the icon's window of the user's `event`.
    void userDoes(UINT event) {
        SendMessageW(run.Icon().Window(), iconMessage, MAKEWPARAM(100, 200), MAKELPARAM(event, 1));
    }
    // The end of the program, if it was asked for.
    std::optional<WPARAM> programEnd() {
        MSG quit;
        if (!PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
            return std::nullopt;
        return quit.wParam;
    }
};

// The check finds the signed newer release: the balloon tells of it, the
// window stays hidden, and the time is kept. A click on the balloon shows the
// window with the check's fields and log, and its download button downloads
// the verified release at once, with no second check.
TEST_F(BackgroundRunTest, TheBalloonsClickShowsTheWindowAsTheCheckLeftIt) {
    const std::int64_t now = SecondsSinceEpoch();
    ASSERT_TRUE(run.Start(now));
    EXPECT_FALSE(IsWindowVisible(form.Handle));
    EXPECT_EQ(settings.LastBackgroundCheck(), now);
    const std::vector<std::string> checked = LogOf(form);
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(checked.front(), "Begin Update ...");
    EXPECT_NE(std::find(checked.begin(), checked.end(), "Signature Verified"), checked.end());
    EXPECT_EQ(checked.back(), "Download New File");
    EXPECT_EQ(asked, (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION, NIM_MODIFY}));
    EXPECT_TRUE(
        ShellShowsBalloon(Widen(NewVersionNotification(form.NewInfo, UserDateSettings()).Text)));

    userDoes(NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(IsWindowVisible(form.Handle));
    EXPECT_EQ(asked.back(), DWORD{NIM_DELETE});
    EXPECT_EQ(LogOf(form), checked);
    EXPECT_EQ(TextOf(form.LabeledEdit1), VersionToStr(form.NewInfo.Version));
    EXPECT_EQ(TextOf(form.LabeledEdit2), form.NewInfo.URL);
    EXPECT_EQ(TextOf(form.LabeledEdit4), "1.0.0.0");
    EXPECT_EQ(programEnd(), std::nullopt);

    SendMessageW(form.SpeedButton1, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil(
        form, [this] { return !form.Downloading(); }, kDownloadEndsWithin));
    const std::vector<std::string> log = LogOf(form);
    const std::string kept = (folder / "release.bin").string();
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + static_cast<long>(checked.size()), log.end()),
        (std::vector<std::string>{"Begin Download ...", "Download Verified", "File:" + kept}));
    EXPECT_EQ(window.opened, std::vector<std::wstring>{Widen(kept)});
}

// The icon's menu: "Skip This Version" keeps the version found and ends the
// program; "Close" ends it and keeps nothing; both take the icon away, and
// neither shows the window.
TEST_F(BackgroundRunTest, TheIconsMenuSkipsTheVersionOrCloses) {
    for (const bool skip : {true, false}) {
        RegDeleteTreeW(HKEY_CURRENT_USER, window.keys.Settings.c_str());
        asked.clear();
        ASSERT_TRUE(run.Start(SecondsSinceEpoch())) << skip;
        Later(100ms, [skip] { PickFromMenu(skip ? 2 : 3); });
        userDoes(WM_CONTEXTMENU);
        EXPECT_EQ(settings.SkippedVersion(),
                  skip ? std::optional(form.NewInfo.Version) : std::nullopt)
            << skip;
        EXPECT_EQ(programEnd(), WPARAM{0}) << skip;
        EXPECT_EQ(asked.back(), DWORD{NIM_DELETE}) << skip;
        EXPECT_FALSE(IsWindowVisible(form.Handle)) << skip;
    }
}

// A check that finds nothing newer ends the program in silence, saying why
// on standard error, with no icon.
TEST_F(BackgroundRunTest, NothingNewerEndsInSilence) {
    form.LocalVersion = {0xFFFF'FFFF, 0xFFFF'FFFF};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(run.Start(SecondsSinceEpoch()));
    const std::string why = testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        why, DecideAfterCheck(TCheckOutcome::NoNewVersion, form.NewInfo.Version, std::nullopt).Why +
                 "\n");
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(IsWindowVisible(form.Handle));
    EXPECT_EQ(LogOf(form).back(), "No New Version");
}

// Settings whose key Windows will not make, its name longer than a key's
// name may be: the check's time cannot be kept, and an icon shown now would
// be shown at every log-on, so none is.
TEST_F(BackgroundRunTest, AReleaseWhoseCheckTimeCannotBeKeptShowsNoIcon) {
    SettingsRegistry unwritable{window.keys.Settings + L"\\" + std::wstring(300, L'k')};
    ASSERT_THROW(unwritable.SetLastBackgroundCheck(1), ESettingsError);
    BackgroundRun silent{form, unwritable, [this](DWORD message, NOTIFYICONDATAW& data) {
                             asked.push_back(message);
                             return NotificationIcon::SystemShell()(message, data);
                         }};
    testing::internal::CaptureStderr();
    const bool goesOn = silent.Start(SecondsSinceEpoch());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(goesOn);
    EXPECT_NE(said.find("The time of the automatic check could not be kept: "), std::string::npos)
        << said;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(LogOf(form).back(), "Download New File");
    EXPECT_FALSE(IsWindowVisible(form.Handle));
}

// At log-on before the network is up: the first try finds no server, which
// listens on that port before the next try, which finds the release.
TEST_F(BackgroundRunTest, AServerThatComesUpLateIsCheckedOnceItIsUp) {
    RefusedPort port;
    form.InfoFileURL = "http://127.0.0.1:" + std::to_string(port.port()) + "/update.txt";
    testing::internal::CaptureStderr();
    const std::int64_t now = SecondsSinceEpoch();
    const bool goesOn = run.Start(now);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(goesOn) << said;
    EXPECT_NE(said.find("The server could not be reached: the automatic check is tried again in 5 "
                        "seconds\n"),
              std::string::npos)
        << said;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);

    const ScriptedServer server(
        scripts::redirectTo("302 Found",
                            [](ScriptedServer&) { return nginxUrl("/signed/update.txt"); }),
        port);
    ASSERT_TRUE(PumpUntil(
        form, [this] { return !asked.empty(); }, kRetryWaits.front() + 20s));
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(asked, (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION, NIM_MODIFY}));
    EXPECT_EQ(settings.LastBackgroundCheck(), now);
    EXPECT_EQ(LogOf(form).back(), "Download New File");
    EXPECT_EQ(programEnd(), std::nullopt);
}

} // namespace
