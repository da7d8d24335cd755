/*
 * Checks where a user's files end up on the real file system: signature records, the downloads
 * folder named by user-dirs.dirs, and a kept download. The fixture points HOME and XDG_CONFIG_HOME
 * into a fresh temporary folder, and the code under test finds its paths through that environment.
 * Each test prepares or removes files there, calls the code and compares the paths or the bytes
 * that result.
 */
#include "address/WebAddress.h"
#include "check/BuildSettings.h"
#include "library/UpdaterDesktop.h"
#include "tests/support/ScopedEnvironment.h"
#include "unix/files/DownloadsFolder.h"

#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A home and a configuration folder of the test's own, on the real file system.
class UserFiles : public testing::Test {
protected:
    UserFiles() {
        // A writable array, since mkdtemp replaces the X's in place.
        char folder[] = "/tmp/user-files-XXXXXX";
        home_ = ::mkdtemp(folder);
        environment_.set("HOME", home_);
        environment_.set("XDG_CONFIG_HOME", home_ + "/config");
    }
    ~UserFiles() override { fs::remove_all(home_); }

    // A file that cannot be opened reads as an empty text, so a missing record fails the
    // expectation rather than throwing.
    static std::string textOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static bool holds(const std::string& path, const std::string& line) {
        return textOf(path).find(line) != std::string::npos;
    }
    // Replaces an earlier file. The temporary stream closes at the end of its statement, so the
    // text is on disk when this returns.
    void writeUserDirs(const std::string& text) {
        fs::create_directories(home_ + "/config");
        std::ofstream(home_ + "/config/user-dirs.dirs", std::ios::binary) << text;
    }

    std::string home_;
    ScopedEnvironment environment_;
};

// Each program's record is in its own folder of the user's configuration, the
// one its settings are in; the program's own stays where the window keeps it.
TEST_F(UserFiles, KeepEachProgramsRecordInItsOwnFolder) {
    UpdaterDesktop::NewSignatureRecord("Acme Widget")->AcceptSignature("http://a/u.txt", 100);
    UpdaterDesktop::NewSignatureRecord(BuildSettings::kName)
        ->AcceptSignature("http://b/u.txt", 200);
    EXPECT_TRUE(holds(home_ + "/config/Acme Widget/signatures.conf", "http://a/u.txt = 100\n"));
    EXPECT_TRUE(holds(home_ + "/config/" + BuildSettings::kName + "/signatures.conf",
                      "http://b/u.txt = 200\n"));
    // The second address was accepted for the other program only. Finding it here would mean that
    // the two share a record.
    EXPECT_EQ(UpdaterDesktop::NewSignatureRecord("Acme Widget")->NewestSignature("http://b/u.txt"),
              std::nullopt);

    // Without XDG_CONFIG_HOME, in ~/.config, as the settings.
    environment_.set("XDG_CONFIG_HOME", std::nullopt);
    UpdaterDesktop::NewSignatureRecord("Acme Widget")->AcceptSignature("http://c/u.txt", 300);
    EXPECT_TRUE(holds(home_ + "/.config/Acme Widget/signatures.conf", "http://c/u.txt = 300\n"));
}

// The downloads folder as Qt finds it, for each kind of user-dirs.dirs.
TEST_F(UserFiles, FindTheDownloadsFolderAsQtDoes) {
    // A name for the failure message and the file's text, null for no file. The expected folder is
    // not listed, as Qt's own answer is the measure.
    const std::pair<const char*, const char*> cases[] = {
        {"no user-dirs.dirs", nullptr},
        {"home", "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"},
        {"absolute", "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"/srv/downloads\"\n"},
        {"the last line", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n"},
        {"others only", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n"},
        {"without a newline", "XDG_DOWNLOAD_DIR=\"$HOME/dl\""},
        {"the home itself", "XDG_DOWNLOAD_DIR=\"$HOME\"\n"},
    };
    for (const auto& [name, userDirs] : cases) {
        // Takes the previous case's file away, so that a case without one really has none.
        fs::remove_all(home_ + "/config");
        if (userDirs)
            writeUserDirs(userDirs);
        const std::optional<std::string> found = DownloadsFolder();
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(*found,
                  QStandardPaths::writableLocation(QStandardPaths::DownloadLocation).toStdString())
            << name;
    }
}

// Something else than a small file under the name is read as no file.
TEST_F(UserFiles, TakeNothingButAFileForTheUserDirs) {
    fs::create_directories(home_ + "/config/user-dirs.dirs");
    EXPECT_EQ(DownloadsFolder(), home_ + "/Downloads");
    fs::remove_all(home_ + "/config/user-dirs.dirs");
    // Opening a FIFO for reading normally blocks until a writer comes, so code that simply opened
    // it would hang here. The folder has to go first, as mkfifo fails on a name that exists.
    ASSERT_EQ(::mkfifo((home_ + "/config/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(DownloadsFolder(), home_ + "/Downloads");
}

TEST_F(UserFiles, NameNoDownloadsFolderWithoutAHome) {
    environment_.set("HOME", std::nullopt);
    environment_.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(DownloadsFolder(), std::nullopt);
    // An empty folder asks for the downloads folder; with none to be found there is no file object
    // at all, rather than one with a made-up path.
    EXPECT_EQ(UpdaterDesktop::NewDownloadFile("", ParseWebAddress("http://x/f.zip")), nullptr);
}

// The file is kept in the folder the host names, else in the downloads folder.
TEST_F(UserFiles, KeepADownloadInTheFolderGivenOrTheDownloadsFolder) {
    fs::create_directories(home_ + "/chosen");
    fs::create_directories(home_ + "/dl");
    writeUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n");
    const TWebAddress source = ParseWebAddress("http://x/f.zip");
    // The empty folder of the second pair falls back to the dl folder that user-dirs.dirs names.
    for (const auto& [folder, kept] : {std::pair{home_ + "/chosen", home_ + "/chosen/f.zip"},
                                       std::pair{std::string(), home_ + "/dl/f.zip"}}) {
        const std::unique_ptr<TDownloadFile> file = UpdaterDesktop::NewDownloadFile(folder, source);
        ASSERT_TRUE(file);
        file->OpenFolder();
        // The bytes go to the .part name, and the file is closed before Keep gives it its final
        // one.
        ASSERT_TRUE(file->Create("f.zip.part"));
        file->Write("bytes");
        file->Close();
        ASSERT_TRUE(file->Keep("f.zip"));
        EXPECT_EQ(file->Path(), kept);
        EXPECT_EQ(textOf(kept), "bytes");
    }
}

} // namespace
