#include "TestWindow.h"
//
#include "tests/check/DownloadTable.h"
#include "tests/check/RowFolders.h"
#include "tests/support/PublisherSite.h"
#include "tests/support/ScopedEnvironment.h"
#include "windows/ui/RegionalDates.h"
#include "windows/ui/resource.h"

#include <algorithm>
#include <chrono>
#include <commctrl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <io.h>
#include <iterator>
#include <objbase.h>
#include <optional>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The window with a downloads folder of the test's own, whose files carry the
// faults of a row's folders.
class RowFolderDownloads : public ScratchDownloads {
public:
    RowFolderDownloads(UrlOpener opener, TRegistryKeys keys, RowFolders& rowFolders)
        : ScratchDownloads(std::move(opener), std::move(keys), rowFolders.Downloads()),
          rowFolders_(rowFolders) {}

protected:
    std::unique_ptr<TDownloadFile> NewDownloadFile(const TWebAddress& source) override {
        return rowFolders_.WithFault(ScratchDownloads::NewDownloadFile(source));
    }

private:
    RowFolders& rowFolders_;
};

// Runs a shell command of the build machine's in `folder`. Wine starts a
// Linux program but cannot wait for it: a mark the command makes last is
// waited for instead.
void runUnixShell(const fs::path& folder, const std::string& command) {
    const std::string mark = ".done";
    std::wstring commandLine = Widen("Z:\\bin\\sh -c \"" + command + " && : > '" + mark + "'\"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &process));
    // For a program of the Unix side, Wine gives no process handle, and what
    // it leaves in place of the thread's is no handle of this one: closing it
    // could close another, such as the registry's own.
    if (process.hProcess) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    const auto deadline = steady_clock::now() + 10s;
    while (!fs::exists(folder / mark) && steady_clock::now() < deadline)
        Sleep(10);
    ASSERT_TRUE(fs::remove(folder / mark)) << command << " did not end";
}

// A symbolic link of the Unix side, which Wine shows as the file it points
// to, or not at all when it dangles; Wine's own CreateSymbolicLinkW makes
// none. A folder the download holds is renamed by a program of the Unix side
// too: Windows lets no program rename it, and Wine none of its own.
const RowFolders::Links kUnixLinks{
    [](const fs::path& link, const std::string& target) {
        runUnixShell(link.parent_path(),
                     "ln -s '" + target + "' '" + link.filename().string() + "'");
    },
    [](const fs::path& link) {
        runUnixShell(link.parent_path(), "rm -f '" + link.filename().string() + "'");
    },
    [](const fs::path& from, const fs::path& to) {
        runUnixShell(from.parent_path(),
                     "mv '" + from.filename().string() + "' '" + to.filename().string() + "'");
    }};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Standard error, into a file while it lives.
class CapturedStandardError {
public:
    explicit CapturedStandardError(fs::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = _dup(2);
        FILE* capture = _wfopen(file_.c_str(), L"wb");
        _dup2(_fileno(capture), 2);
        std::fclose(capture);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;
    ~CapturedStandardError() { restore(); }

    // What was written to it.
    std::string Text() {
        restore();
        std::string text = readFile(file_);
        fs::remove(file_);
        return text;
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        _dup2(saved_, 2);
        _close(saved_);
        saved_ = -1;
    }

    fs::path file_;
    int saved_ = -1;
};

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
    if (row.fault == DownloadCase::TFault::FolderReplacedHalfWay)
        GTEST_SKIP() << "Windows keeps the file by its path, which leads to the other folder "
                        "once the folder's name has gone to it: keeping fails (\"Download "
                        "Failed\") and nothing is opened. Under Wine even a rename relative to "
                        "the folder's handle goes by the folder's old path.";
    RowFolders folders(row, folder, kUnixLinks);
    const CheckScenario servers = row.servers();
    std::optional<CapturedStandardError> standardError;
    if (!row.secret.empty())
        standardError.emplace(folder.parent_path() / (folder.filename().string() + ".err"));
    TestWindow window([&](TForm1::UrlOpener opener, TRegistryKeys keys) {
        return std::unique_ptr<TForm1>(
            std::make_unique<RowFolderDownloads>(std::move(opener), std::move(keys), folders));
    });
    TForm1& form = window.form();
    form.Show();
    form.DownloadTimeOut.Stall = kDownloadStall;
    form.PublisherKeys =
        row.publicKey ? ParsePublicKeys(row.publicKey()).value() : std::vector<TPublicKey>{};
    SetWindowTextW(form.LabeledEdit5, Widen(servers.address).c_str());
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    const std::vector<std::string> checked = LogOf(form);
    ASSERT_FALSE(checked.empty());
    EXPECT_EQ(checked.back(), row.checkFails ? "Check Setup Try Again" : "Download New File");
    if (!row.editedField.empty())
        SetWindowTextW(form.LabeledEdit2, Widen(row.editedField).c_str());
    SendMessageW(form.SpeedButton1, BM_CLICK, 0, 0);
    const bool hangs = row.fault == DownloadCase::TFault::WriteHangs;
    if (row.midway != DownloadCase::TMidway::None) {
        ASSERT_TRUE(PumpUntil(
            form,
            [&] {
                return form.DownloadProgress &&
                       SendDlgItemMessageW(form.DownloadProgress, IDC_DOWNLOAD_BAR, PBM_GETPOS, 0,
                                           0) > 0 &&
                       (!hangs || folders.Latch().Holding());
            },
            5s));
        // The window answers while the write hangs, which it does until the
        // latch lets it go below: a window that waited for it would never
        // answer.
        if (row.midway == DownloadCase::TMidway::Cancel)
            SendMessageW(GetDlgItem(form.DownloadProgress, IDCANCEL), BM_CLICK, 0, 0);
        else
            SendMessageW(form.Handle, WM_CLOSE, 0, 0);
        EXPECT_FALSE(form.Downloading());
        if (hangs) {
            EXPECT_TRUE(folders.Latch().Holding());
        }
    }
    ASSERT_TRUE(PumpUntil(
        form, [&form] { return !form.Downloading(); }, kDownloadEndsWithin));
    folders.Latch().Release();

    const std::string verified = NameOf(PathOf(folders.Downloads(), row.verified));
    std::vector<std::string> expected;
    for (std::string line :
         LogOfCase({row.name, {}, row.log, THTTPFailure::None}, servers.address)) {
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

    // What the download leaves goes once its thread may remove it.
    const auto deadline = steady_clock::now() + kDownloadEndsWithin;
    while (folders.Files() != row.kept && steady_clock::now() < deadline)
        Sleep(10);
    EXPECT_EQ(folders.Files(), row.kept);
    if (!row.verified.empty()) {
        EXPECT_TRUE(readFile(PathOf(folders.Downloads(), row.verified)) == row.release());
    }
    EXPECT_EQ(folders.Changed(), "");
    if (standardError) {
        std::string log;
        for (const std::string& line : LogOf(form))
            log += line + "\n";
        EXPECT_EQ(log.find(row.secret), std::string::npos) << log;
        const std::string reported = standardError->Text();
        EXPECT_EQ(reported.find(row.secret), std::string::npos) << reported;
    }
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
