#include "publish/Files.h"
#include "tests/publish/ToolFolder.h"
#include "tests/support/PublisherSite.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedServer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Who owns files no one else does, on Debian.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

class ToolFiles : public ToolFolder {
protected:
    int write(const std::string& file) {
        return run({"write", path(file), "--version", "2.1.0.15", "--url",
                    "https://e.com/setup.exe", "--date", "2026-03-15"});
    }

    struct stat statOf(const std::string& name) const {
        struct stat status {};
        EXPECT_EQ(::lstat((folder / name).c_str(), &status), 0) << std::strerror(errno);
        return status;
    }
};

// A release the tool published in a folder the tests' server serves, signed
// with the real minisign, as a publisher publishes one.
struct PublishedSite {
    explicit PublishedSite(const fs::path& folder)
        : server(ServingFolder(folder)),
          release(PublishRelease(PUBLISHER_TOOL, folder, PUBLISH_FILES, server)) {}

    const ProxyFreeEnvironment environment;
    const ScopedEnvironment minisign{"MINISIGN", MINISIGN_PROGRAM};
    ScriptedServer server;
    const PublishedRelease release;
};

const std::string kSection = "[update]\n<ver>2.1.0.15</ver>\n<date>2026-03-15</date>\n"
                             "<url>https://e.com/setup.exe</url>\n[/update]\n";

// The file keeps its mode and, where the user may give it away (an
// administrator may), its owner and group.
TEST_F(ToolFiles, KeepsTheModeAndTheOwner) {
    put("update.txt", "");
    ASSERT_EQ(::chmod((folder / "update.txt").c_str(), 0640), 0);
    const bool administrator = ::geteuid() == 0;
    if (administrator) {
        ASSERT_EQ(::chown((folder / "update.txt").c_str(), kNobody, kNogroup), 0);
    }
    const struct stat before = statOf("update.txt");
    ASSERT_EQ(write("update.txt"), 0) << err.str();
    const struct stat after = statOf("update.txt");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
    EXPECT_EQ(read("update.txt"), kSection);
}

// A new file has the mode the user's umask gives it, as any file they make.
TEST_F(ToolFiles, MakesANewFileAsTheUsersUmaskSays) {
    const mode_t umask = ::umask(027);
    ASSERT_EQ(write("update.txt"), 0) << err.str();
    ::umask(umask);
    EXPECT_EQ(statOf("update.txt").st_mode & 07777, 0640u);
}

// A link to a file not made yet makes it where the link leads.
TEST_F(ToolFiles, WritesWhereALinkToNothingLeads) {
    fs::create_directories(folder / "releases");
    fs::create_symlink(fs::path("releases") / "update.txt", folder / "update.txt");
    ASSERT_EQ(write("update.txt"), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "update.txt"));
    EXPECT_EQ(read("releases/update.txt"), kSection);
}

// A folder the user may not write in: the message says so in the system's
// words, and the file is left as it was. An administrator may write anywhere,
// so the test runs the tool as nobody when it is run as one.
TEST_F(ToolFiles, SaysWhyAFolderCannotBeWritten) {
    fs::create_directories(folder / "locked");
    put("locked/update.txt", "Releases\n");
    ASSERT_EQ(::chmod((folder / "locked").c_str(), 0555), 0);
    const bool administrator = ::geteuid() == 0;
    if (administrator) {
        ASSERT_EQ(::setegid(kNogroup), 0);
        ASSERT_EQ(::seteuid(kNobody), 0);
    }
    const int status = write("locked/update.txt");
    if (administrator) {
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
    ::chmod((folder / "locked").c_str(), 0755);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "update-checker-publish: " + path("locked/update.txt") +
                             " cannot be written: no file can be made beside it: " +
                             std::strerror(EACCES) + "\n");
    EXPECT_EQ(read("locked/update.txt"), "Releases\n");
    EXPECT_EQ(names("locked"), std::vector<std::string>{"update.txt"});
}

// Ctrl+C at minisign's password prompt reaches minisign and the tool, as a
// terminal sends it to the whole foreground job. This minisign writes a part
// of a signature first. The tool removes all it made, and then ends as
// interrupted, so that a script running it stops too.
TEST_F(ToolFiles, LeavesNothingWhenTheUserInterruptsMinisign) {
    put("update.txt", "[update]\n[/update]\n");
    put("publisher.key", "secret");
    put("minisign", "#!/bin/sh\n"
                    "while [ $# -gt 0 ]; do [ \"$1\" = -x ] && signature=$2; shift; done\n"
                    "printf 'untrusted comment: signature from' > \"$signature\"\n"
                    "kill -INT 0\n"
                    "sleep 10\n");
    fs::permissions(folder / "minisign", fs::perms::owner_exec, fs::perm_options::add);
    const ScopedEnvironment minisign("MINISIGN", path("minisign"));
    const ProgramRun run =
        RunProgram(PUBLISHER_TOOL, {"sign", "update.txt", "--key", "publisher.key"}, folder);
    EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
    EXPECT_EQ(run.err, "update-checker-publish: minisign was interrupted: update.txt was not "
                       "signed\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"minisign", "publisher.key", "update.txt"}));
    EXPECT_EQ(read("update.txt"), "[update]\n[/update]\n");
}

// A libcrypto set up without SHA-256 (an OPENSSL_CONF of the host's that
// loads no provider of it) cannot hash the release: the tool says so in one
// line and leaves the file as it was.
TEST_F(ToolFiles, SaysWhenTheReleaseCannotBeHashed) {
    put("update.txt", "[update]\n[/update]\n");
    put("setup.exe", "release");
    put("openssl.cnf", "openssl_conf = init\n[init]\nproviders = providers\n"
                       "[providers]\nnull = null\n[null]\nactivate = 1\n");
    const ScopedEnvironment configuration("OPENSSL_CONF", path("openssl.cnf"));
    const ProgramRun run = RunProgram(PUBLISHER_TOOL,
                                      {"write", "update.txt", "--version", "2.1.0.15", "--url",
                                       "https://e.com/setup.exe", "--release", "setup.exe"},
                                      folder);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "update-checker-publish: libcrypto cannot start a SHA-256\n");
    EXPECT_EQ(read("update.txt"), "[update]\n[/update]\n");
}

// A name that holds a pipe, a folder or a file the user may not read, given
// as the release or the public key, is refused at once in one line that says
// which: a pipe would keep a reader waiting for a writer that never comes.
TEST_F(ToolFiles, SaysWhyAReleaseOrAKeyCannotBeRead) {
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_directories(folder / "folder");
    put("locked.exe", "release");
    ASSERT_EQ(::chmod((folder / "locked.exe").c_str(), 0), 0);
    put("update.txt", "");
    const struct {
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {{"--release", path("pipe")},
         "the release file " + path("pipe") + " is not a regular file: it is a pipe"},
        {{"--release", path("folder")},
         "the release file " + path("folder") + " is not a regular file: it is a folder"},
        {{"--release", path("missing.exe")},
         "the release file " + path("missing.exe") + " does not exist"},
        {{"--release", path("locked.exe")},
         "the release file " + path("locked.exe") + " cannot be read: " + std::strerror(EACCES)},
        {{"--public-key", path("pipe")}, path("pipe") + " is not a regular file: it is a pipe"},
    };
    // An administrator may read any file: the tool runs as nobody then.
    const bool administrator = ::geteuid() == 0;
    for (const auto& row : cases) {
        std::vector<std::string> arguments{"write",     path("update.txt"),
                                           "--version", "2.1.0.15",
                                           "--url",     "https://e.com/setup.exe"};
        if (row.arguments.front() == "--public-key")
            arguments = {"verify", path("update.txt")};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        if (administrator) {
            ASSERT_EQ(::setegid(kNogroup), 0);
            ASSERT_EQ(::seteuid(kNobody), 0);
        }
        const int status = run(arguments);
        if (administrator) {
            ASSERT_EQ(::seteuid(0), 0);
            ASSERT_EQ(::setegid(0), 0);
        }
        EXPECT_EQ(status, 1) << row.says;
        EXPECT_EQ(err.str(), "update-checker-publish: " + row.says + "\n");
        EXPECT_EQ(read("update.txt"), "");
    }
}

// A pipe that takes a name after the tool looked at it (a release or a key
// file swapped as the tool reads it) is not waited for, as a link to one is
// not: only a regular file is opened, and read.
TEST_F(ToolFiles, OpensOnlyARegularFileAndWaitsForNoPipe) {
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_symlink("pipe", folder / "link");
    put("setup.exe", "release");
    EXPECT_FALSE(OpenRegularFile(folder / "pipe").has_value());
    EXPECT_FALSE(OpenRegularFile(folder / "link").has_value());
    std::optional<std::ifstream> release = OpenRegularFile(folder / "setup.exe");
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*release), {}), "release");
    errno = 0;
    const std::optional<std::ifstream> missing = OpenRegularFile(folder / "missing.exe");
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(*missing);
    EXPECT_EQ(errno, ENOENT);
}

// A publisher publishes a release, then verifies its download from the
// server: the release as published is verified, and each fault of the
// release or its address is found, as a program's download finds it.
TEST_F(ToolFiles, VerifiesTheDownloadOfWhatItPublished) {
    PublishedSite site(folder);
    for (const std::string& wrong :
         VerifyDownloads(PUBLISHER_TOOL, folder, site.release, site.server))
        ADD_FAILURE() << wrong;
}

// A libcrypto set up without SHA-256 cannot hash the download: the reader's
// log says so, not that the disk failed.
TEST_F(ToolFiles, SaysWhenTheDownloadCannotBeHashed) {
    PublishedSite site(folder);
    put("openssl.cnf", "openssl_conf = init\n[init]\nproviders = providers\n"
                       "[providers]\nnull = null\n[null]\nactivate = 1\n");
    const ScopedEnvironment configuration("OPENSSL_CONF", path("openssl.cnf"));
    const ProgramRun run = RunProgram(
        PUBLISHER_TOOL,
        {"verify", site.server.url(), "--public-key", site.release.publicKey, "--download"},
        folder);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("download: libcrypto cannot start a SHA-256\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  Download Failed\n  Reason: the download could not be hashed\n"),
              std::string::npos)
        << run.out;
}

} // namespace
