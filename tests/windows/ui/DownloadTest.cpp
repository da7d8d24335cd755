#include "TestWindow.h"
//
#include "tests/check/DownloadTable.h"
#include "tests/support/Nginx.h"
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
    // publisher's key, expects the date shown as `date` when one is given,
    // presses the download button, and expects the release verified, kept as
    // release.bin with `release`'s bytes, and opened.
    void checkAndDownload(const std::string& publicKey, const std::string& address,
                          const std::string& release, const std::string& date = {});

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
                                       const std::string& release, const std::string& date) {
    TestWindow window(inFolder());
    TForm1& form = window.form();
    form.Show();
    form.PublisherKeys = ParsePublicKeys(publicKey).value();
    SetWindowTextW(form.LabeledEdit5, Widen(address).c_str());
    SendMessageW(form.Button1, BM_CLICK, 0, 0);
    const std::vector<std::string> checked = LogOf(form);
    EXPECT_NE(std::find(checked.begin(), checked.end(), "Signature Verified"), checked.end());
    ASSERT_EQ(checked.back(), "Download New File");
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

struct Ran {
    DWORD status;
    std::string out;
    std::string err;
};

// Runs a command line in `folder`, MINISIGN naming the build machine's
// minisign (which Wine starts, but cannot wait for: minisign_under_wine waits).
Ran run(std::wstring commandLine, const fs::path& folder) {
    const fs::path out = folder / "run.out";
    const fs::path err = folder / "run.err";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE outFile = CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                       CREATE_ALWAYS, 0, nullptr);
    const HANDLE errFile = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                       CREATE_ALWAYS, 0, nullptr);
    std::string minisign = "Z:" MINISIGN_PROGRAM;
    std::replace(minisign.begin(), minisign.end(), '/', '\\');
    SetEnvironmentVariableW(L"UNIX_MINISIGN", Widen(minisign).c_str());
    SetEnvironmentVariableW(L"MINISIGN", MINISIGN_UNDER_WINE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outFile;
    startup.hStdError = errFile;
    PROCESS_INFORMATION process{};
    DWORD status = 255;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, 20'000);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(outFile);
    CloseHandle(errFile);
    return {status, readFile(out), readFile(err)};
}

std::wstring toolCommand(const std::string& arguments) {
    return L"\"" PUBLISHER_TOOL L"\" " + Widen(arguments);
}

// A web server of the folder's files, as a publisher's is.
ScriptedServer::Script servingFolder(const fs::path& folder) {
    return [folder](ScriptedServer::Socket socket, ScriptedServer&) {
        const std::string request = ScriptedServer::readRequest(socket);
        const fs::path file = folder / request.substr(5, request.find(' ', 5) - 5);
        ScriptedServer::send(socket, fs::exists(file)
                                         ? ScriptedServer::response("200 OK", readFile(file))
                                         : ScriptedServer::response("404 Not Found", ""));
    };
}

// A publisher writes the section with the tool, signs it, and verifies what
// the server serves; the program built with that key reads it, shows the
// release and downloads it, verified. A server that fails fails the tool's
// verify, in one line.
TEST_F(DownloadsFolder, TheProgramBelievesWhatThePublisherWrote) {
    const fs::path site = folder / "site";
    fs::create_directories(site);
    std::string release(200 * 1024, '\0');
    for (std::size_t i = 0; i < release.size(); ++i)
        release[i] = static_cast<char>((i * 7 + i / 13) & 0xFF);
    std::ofstream(site / "release.bin", std::ios::binary) << release;
    ScriptedServer server(servingFolder(site));

    const Ran written =
        run(toolCommand("write update.txt --version 9.0.0.0 --url " + server.url("/release.bin") +
                        " --date 2026-03-15 --release release.bin"),
            site);
    ASSERT_EQ(written.status, 0u) << written.err;
    // The publisher's key pair, made with minisign when the tests were built.
    for (const char* name : {"publisher.key", "publisher.pub"})
        fs::copy_file(fs::path(PUBLISH_FILES) / name, site / name);
    const Ran signing = run(toolCommand("sign update.txt --key publisher.key"), site);
    ASSERT_EQ(signing.status, 0u) << signing.err;
    const std::string pub = readFile(site / "publisher.pub");
    const std::size_t line = pub.find('\n') + 1;
    const std::string publicKey = pub.substr(line, pub.find('\n', line) - line);
    const Ran verified =
        run(toolCommand("verify " + server.url() + " --public-key " + publicKey), site);
    EXPECT_EQ(verified.status, 0u) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("believed: yes"), std::string::npos) << verified.out;

    const RefusedPort refused;
    const Ran failed = run(toolCommand("verify http://127.0.0.1:" + std::to_string(refused.port()) +
                                       "/update.txt --public-key " + publicKey),
                           site);
    EXPECT_EQ(failed.status, 1u);
    EXPECT_TRUE(failed.err.starts_with("update-checker-publish: fetching ")) << failed.err;

    // The ISO date, shown in the reader's own format.
    checkAndDownload(publicKey, server.url(), release,
                     DateToStr(EncodeDate(2026, 3, 15), UserDateSettings()));
}

INSTANTIATE_TEST_SUITE_P(Table, VerifiedDownload, testing::ValuesIn(DownloadCases()),
                         [](const testing::TestParamInfo<DownloadCase>& info) {
                             return NameOfCase(info.param.name);
                         });

} // namespace
