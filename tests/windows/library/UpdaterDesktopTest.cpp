/*
 * Checks what UpdaterDesktop hands an updater on Windows: a record of signature times in the
 * registry and a file to download into. The registry test stores times through records made for
 * different program names, then reads them both through new records and straight from the
 * registry. The folder tests share a fixture that makes a scratch directory and takes a small file
 * through the download's calls in order, comparing the path it ends with. The process id in the
 * names keeps test runs at the same time apart.
 */
#include "library/UpdaterDesktop.h"

#include "address/WebAddress.h"
#include "check/BuildSettings.h"
#include "windows/Text.h"
#include "windows/session/SettingsRegistry.h"
#include "windows/ui/Shell.h"
#include "windows/ui/SignatureRegistry.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr std::int64_t kTime = 1'800'000'000;
const std::wstring kProcess = std::to_wstring(GetCurrentProcessId());

// Reads past the record class, so the test pins the key and value type themselves. A missing value
// and one that is not a QWORD both give nullopt.
std::optional<std::int64_t> recordIn(const std::wstring& key, const std::string& record) {
    std::int64_t time = 0;
    DWORD size = sizeof time;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), RecordValueName(record).c_str(), RRF_RT_QWORD,
                     nullptr, &time, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return time;
}

// Two hosts' records stand apart, each where a Windows program keeps its
// settings; the program's own name keeps the program's key.
TEST(UpdaterDesktopTest, KeepsEachProgramsSignaturesUnderItsOwnKey) {
    const std::string acme = "Acme Widget " + Narrow(kProcess);
    const std::string other = "Other Tool " + Narrow(kProcess);
    const std::string address = "http://127.0.0.1/update-" + Narrow(kProcess) + ".txt";
    const std::wstring ownKey = SignatureKeyUnder(SettingsRegistry::DefaultSettingsKey());

    UpdaterDesktop::NewSignatureRecord(acme)->AcceptSignature(address, kTime);
    // One second value, kTime + 1, for the same address: a record landing in the wrong key would
    // show.
    UpdaterDesktop::NewSignatureRecord(BuildSettings::kName)->AcceptSignature(address, kTime + 1);

    EXPECT_EQ(UpdaterDesktop::NewSignatureRecord(acme)->NewestSignature(address), kTime);
    EXPECT_EQ(UpdaterDesktop::NewSignatureRecord(other)->NewestSignature(address), std::nullopt);
    EXPECT_EQ(recordIn(L"Software\\" + Widen(acme) + L"\\Signatures", address), kTime);
    EXPECT_EQ(recordIn(ownKey, address), kTime + 1);

    // The test made the whole of this key, but the program's own key may hold other records, so
    // only the one value goes from there.
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + Widen(acme)).c_str());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, ownKey.c_str(), RecordValueName(address).c_str());
}

class DownloadFolderTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temporary[MAX_PATH];
        GetTempPathW(MAX_PATH, temporary);
        scratch = std::wstring(temporary) + L"updater-desktop-" + kProcess;
        CreateDirectoryW(scratch.c_str(), nullptr);
        wchar_t current[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, current);
        before = current;
    }
    void TearDown() override {
        // Windows does not remove a directory that is a process's current one, so this comes
        // before the removals. Files go before folders, since RemoveDirectoryW takes only empty
        // ones.
        SetCurrentDirectoryW(before.c_str());
        for (const std::wstring& file : made)
            DeleteFileW(file.c_str());
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
            RemoveDirectoryW(folder->c_str());
        RemoveDirectoryW(scratch.c_str());
    }

    std::wstring folder(const std::wstring& name) {
        const std::wstring path = scratch + L"\\" + name;
        CreateDirectoryW(path.c_str(), nullptr);
        folders.push_back(path);
        return path;
    }

    // Downloads a small file into `folder` as the updater's download does,
    // and gives where it was kept.
    std::string keep(const std::string& into) {
        auto file =
            UpdaterDesktop::NewDownloadFile(into, ParseWebAddress("http://127.0.0.1/release.bin"));
        // The text matches no expected path, so the calling test fails without a null being
        // dereferenced.
        if (!file)
            return "(no file)";
        file->OpenFolder();
        EXPECT_TRUE(file->Create("release.bin.part"));
        file->Write("release");
        file->Close();
        EXPECT_TRUE(file->Keep("release-" + Narrow(kProcess) + ".bin"));
        made.push_back(Widen(file->Path()));
        EXPECT_TRUE(file->StillAtPath());
        return file->Path();
    }

    std::wstring scratch;
    std::wstring before;
    std::vector<std::wstring> folders;
    std::vector<std::wstring> made;
};

// The host reads the kept path after the call, perhaps from another folder.
TEST_F(DownloadFolderTest, KeepsAFileOfARelativeFolderUnderItsFullPath) {
    const std::wstring sub = folder(L"sub");
    SetCurrentDirectoryW(scratch.c_str());
    const std::string kept = Narrow(sub) + "\\release-" + Narrow(kProcess) + ".bin";
    EXPECT_EQ(keep("sub"), kept);
    // Frees the name, so that the second spelling of the folder can end in the very same path.
    DeleteFileW(made.back().c_str());
    EXPECT_EQ(keep("./sub/"), kept);
}

TEST_F(DownloadFolderTest, KeepsAFileInAFolderNamedBeyondAscii) {
    const std::wstring named = folder(L"Загрузки ü");
    const std::string path = keep(Narrow(named));
    EXPECT_EQ(path, Narrow(named) + "\\release-" + Narrow(kProcess) + ".bin");
    // Looks the file up by its wide name, which shows that it is on disk under that name.
    EXPECT_NE(GetFileAttributesW(Widen(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DownloadFolderTest, KeepsAFileInTheUsersDownloadsFolderWhenNoneIsNamed) {
    const std::wstring downloads = KnownFolderPath(FOLDERID_Downloads);
    ASSERT_FALSE(downloads.empty());
    // Succeeds only when the folder was missing, so TearDown never tries to remove a Downloads
    // folder that was already there.
    if (CreateDirectoryW(downloads.c_str(), nullptr))
        folders.push_back(downloads);
    EXPECT_EQ(keep(""), Narrow(downloads) + "\\release-" + Narrow(kProcess) + ".bin");
}

} // namespace
