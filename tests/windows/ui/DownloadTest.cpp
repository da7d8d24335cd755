#include "TestWindow.h"
//
#include "tests/check/DownloadTable.h"
#include "tests/support/Nginx.h"
#include "tests/support/PublisherSite.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SignedRelease.h"
#include "windows/ui/RegionalDates.h"
#include "windows/ui/resource.h"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <objbase.h>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A downloads folder of the test's own.
class DownloadsFolder : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // The window, with this downloads folder.
    TestWindow::Maker inFolder() const {
        return [this](TForm1::UrlOpener opener, TRegistryKeys keys) {
            return std::unique_ptr<TForm1>(
                std::make_unique<ScratchDownloads>(std::move(opener), std::move(keys), folder));
        };
    }

    // Checks the signed file at `address` in a window built with the
    // publisher's key, expects the date shown as `date` when one is given and
    // the lines of `notesLog` in the log, presses the download button, and
    // expects the release verified, kept as release.bin with `release`'s
    // bytes, and opened.
    void checkAndDownload(const std::string& publicKey, const std::string& address,
                          const std::string& release, const std::string& date = {},
                          const std::vector<std::string>& notesLog = {});

    const fs::path folder =
        fs::temp_directory_path() / ("downloads-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     std::to_string(GetTickCount64()));
};

class VerifiedDownload : public DownloadsFolder,
                         public testing::WithParamInterface<DownloadCase> {};

TEST_P(VerifiedDownload, DoesAsTheTableSays) {
    const DownloadCase& row = GetParam();
    for (const std::string& name : row.existing)
        std::ofstream(folder / name, std::ios::binary) << "a file of the user's";
    const CheckScenario servers = row.servers();
    TestWindow window(inFolder());
    TForm1& form = window.form();
    form.Show();
    form.DownloadTimeOut.stall = kDownloadStall;
    SetWindowTextW(form.LabeledEdit5, Widen(servers.address).c_str());
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    const std::vector<std::string> checked = LogOf(form);
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(checked.back(), row.checkFails ? "Check Setup Try Again" : "Download New File");
    if (!row.editedField.empty())
        SetWindowTextW(form.LabeledEdit2, Widen(row.editedField).c_str());
    SendMessageW(form.SpeedButton1, BM_CLICK, 0, 0);
    if (row.midway != DownloadCase::TMidway::None) {
        ASSERT_TRUE(PumpUntil(
            form,
            [&form] {
                return form.DownloadProgress &&
                       SendDlgItemMessageW(form.DownloadProgress, IDC_DOWNLOAD_BAR, PBM_GETPOS, 0,
                                           0) > 0;
            },
            5s));
        if (row.midway == DownloadCase::TMidway::Cancel)
            SendMessageW(GetDlgItem(form.DownloadProgress, IDCANCEL), BM_CLICK, 0, 0);
        else
            SendMessageW(form.Handle, WM_CLOSE, 0, 0);
    }
    ASSERT_TRUE(PumpUntil(
        form, [&form] { return !form.Downloading(); }, kDownloadEndsWithin));

    const std::string verified = (folder / row.verified).string();
    std::vector<std::string> expected;
    for (std::string line :
         LogOfCase({row.name, {}, row.log, THTTPFailure::None, 0}, servers.address)) {
        if (const auto at = line.find("{file}"); at != std::string::npos)
            line.replace(at, 6, verified);
        expected.push_back(line);
    }
    expected.erase(expected.begin()); // "Begin Update ...", which the download rows do not hold
    if (row.midway != DownloadCase::TMidway::CloseTheWindow) {
        const std::vector<std::string> log = LogOf(form);
        EXPECT_EQ(
            std::vector<std::string>(log.begin() + static_cast<long>(checked.size()), log.end()),
            expected);
    }

    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        kept.push_back(entry.path().filename().string());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, row.kept);
    if (!row.verified.empty()) {
        EXPECT_TRUE(readFile(folder / row.verified) == ReleaseBytes());
    }
    for (const std::string& name : row.existing)
        EXPECT_EQ(readFile(folder / name), "a file of the user's");
    switch (row.opened) {
    case DownloadCase::TOpened::Nothing:
        EXPECT_EQ(window.opened, std::vector<std::wstring>{});
        break;
    case DownloadCase::TOpened::TheFile:
        EXPECT_EQ(window.opened, std::vector<std::wstring>{Widen(verified)});
        break;
    case DownloadCase::TOpened::TheAddress:
        EXPECT_EQ(window.opened, std::vector<std::wstring>{Widen(row.editedField)});
        break;
    }
}

void DownloadsFolder::checkAndDownload(const std::string& publicKey, const std::string& address,
                                       const std::string& release, const std::string& date,
                                       const std::vector<std::string>& notesLog) {
    TestWindow window(inFolder());
    TForm1& form = window.form();
    form.Show();
    form.PublisherKeys = ParsePublicKeys(publicKey).value();
    SetWindowTextW(form.LabeledEdit5, Widen(address).c_str());
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    const std::vector<std::string> checked = LogOf(form);
    EXPECT_NE(std::find(checked.begin(), checked.end(), "Signature Verified"), checked.end());
    ASSERT_EQ(checked.back(), "Download New File");
    if (!notesLog.empty()) {
        EXPECT_NE(std::search(checked.begin(), checked.end(), notesLog.begin(), notesLog.end()),
                  checked.end());
    }
    if (!date.empty()) {
        EXPECT_EQ(TextOf(form.LabeledEdit3), date);
    }
    SendMessageW(form.SpeedButton1, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil(
        form, [&form] { return !form.Downloading(); }, kDownloadEndsWithin));
    const std::string kept = (folder / "release.bin").string();
    const std::vector<std::string> log = LogOf(form);
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + static_cast<long>(checked.size()), log.end()),
        (std::vector<std::string>{"Begin Download ...", "Download Verified", "File:" + kept}));
    EXPECT_TRUE(readFile(kept) == release);
    EXPECT_EQ(window.opened, std::vector<std::wstring>{Widen(kept)});
}

// The hash of the release, in a file signed with the real minisign, is
// believed only through the publisher's key, and verifies what arrives.
TEST_F(DownloadsFolder, VerifiesTheHashOfASignedFile) {
    checkAndDownload(signedrelease::PublicKey(), nginxUrl("/signed/update.txt"),
                     signedrelease::Bytes());
}

// A publisher writes the section with the tool, signs it, and verifies what
// the server serves; the program built with that key reads it, shows the
// release and its notes, and downloads it, verified.
TEST_F(DownloadsFolder, TheProgramBelievesWhatThePublisherWrote) {
    const fs::path site = folder / "site";
    fs::create_directories(site);
    // The build machine's minisign, which Wine starts but cannot wait for:
    // minisign_under_wine waits.
    std::string minisign = "Z:" MINISIGN_PROGRAM;
    std::replace(minisign.begin(), minisign.end(), '/', '\\');
    ScopedEnvironment environment("UNIX_MINISIGN", minisign);
    environment.set("MINISIGN", MINISIGN_UNDER_WINE);
    ScriptedServer server(ServingFolder(site));
    PublishedRelease published;
    try {
        published = PublishRelease(PUBLISHER_TOOL, site, PUBLISH_FILES, server);
    } catch (const std::runtime_error& error) {
        FAIL() << error.what();
    }
    // The ISO date, shown in the reader's own format.
    checkAndDownload(published.publicKey, server.url(), published.bytes,
                     DateToStr(EncodeDate(2026, 3, 15), UserDateSettings()), published.notesLog);
}

INSTANTIATE_TEST_SUITE_P(Table, VerifiedDownload, testing::ValuesIn(DownloadCases()),
                         [](const testing::TestParamInfo<DownloadCase>& info) {
                             return NameOfCase(info.param.name);
                         });

} // namespace
