/*
 * Runs the tool's write command on files in a test folder and compares the exit status, the
 * printed text and the exact bytes left behind. The tests of what write accepts share one set of
 * options, release(), and one expected text, kSection, so the two must change together. They
 * differ in what the file held before: nothing, other text, an older section, CR LF line ends, a
 * signature block or a link. The tests of refusals expect status 1 and an unchanged file.
 */
#include "tests/publish/ToolFolder.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

// The tool's write, which needs no network and no minisign.
class Write : public ToolFolder {
protected:
    // The vector is taken by value, so putting the command's name in front does not change the
    // caller's list.
    int write(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "write");
        return run(arguments);
    }
};

// It holds the values that release() passes, with the date before the address whatever the order
// of the options. No line end follows the end marker: a test adds one where write must add it, and
// none where the old section's own line end stays.
const std::string kSection = "[update]\n<ver>2.1.0.15</ver>\n<date>2026-03-15</date>\n"
                             "<url>https://e.com/setup.exe</url>\n[/update]";

// The file comes first, then the options; tests append further ones such as --notes to the end of
// this list.
std::vector<std::string> release(const std::string& file) {
    return {file,     "--version", "2.1.0.15", "--url", "https://e.com/setup.exe",
            "--date", "2026-03-15"};
}

// What readers would misread is refused in one line, and the file is left
// as it was.
TEST_F(Write, RefusesWhatReadersWouldMisread) {
    const struct {
        const char* why;
        std::string option;
        std::string value;
        const char* says = "";
    } refusals[] = {
        {"three numbers", "--version", "2.1.0"},
        {"five numbers", "--version", "2.1.0.15.1"},
        {"beyond 65535", "--version", "1.2.3.65536"},
        {"hexadecimal", "--version", "1.2.3.$F"},
        {"a blank", "--version", " 1.2.3.4"},
        {"a sign", "--version", "1.2.3.+4"},
        {"an address of 256 characters", "--url", "https://e.com/" + std::string(256 - 14, 'a')},
        {"an address that is not UTF-8", "--url", "https://e.com/setup\xFF.exe",
         "the address is not UTF-8 text"},
        {"ftp", "--url", "ftp://e.com/setup.exe"},
        {"no scheme", "--url", "e.com/setup.exe"},
        {"no host", "--url", "http://:8080/setup.exe"},
        {"not a day", "--date", "2026-02-30"},
        {"a regional date", "--date", "15/03/2026"},
        {"a one-digit month", "--date", "2026-3-15"},
        {"a section name of 64 characters", "--section", std::string(64, 's')},
        {"a bracket in the section name", "--section", "up]date"},
        {"a release file that is not there", "--release", "no-such-file.exe",
         "the release file no-such-file.exe does not exist"},
        {"a release file that is a folder", "--release", path("releases"),
         "is not a regular file: it is a folder"},
        {"notes that are not there", "--notes", path("no-such-notes.txt")},
        {"notes of 21 lines", "--notes", path("long.txt")},
        {"notes in Latin-1", "--notes", path("latin-1.txt")},
        {"notes that would clear a terminal", "--notes", path("escape.txt")},
        {"notes that would end their element", "--notes", path("end-tag.txt")},
    };
    // The file holds no section, so a run that wrongly went ahead would add one and the comparison
    // at the end of the loop would show it.
    put("update.txt", "free text\n");
    fs::create_directories(folder / "releases");
    std::string longNotes;
    for (int line = 1; line <= 21; ++line)
        longNotes += "line " + std::to_string(line) + "\n";
    put("long.txt", longNotes);
    // In UTF-8 the byte E9 opens a sequence of three bytes; the blank after it cannot continue
    // one, so the text is not valid.
    put("latin-1.txt", "Caf\xE9 au lait\n");
    // ESC [2J is the terminal sequence that erases the screen.
    put("escape.txt", "Fixes\x1B[2J\n");
    put("end-tag.txt", "Fixes </notes> tags\n");
    for (const auto& refusal : refusals) {
        // The row's option replaces one of these or joins them: "--version" overwrites the good
        // version, "--notes" becomes a fourth option. Everything else stays valid, so the refusal
        // can come from that one value. The map also sorts the options, which gives another order
        // than release() does.
        std::map<std::string, std::string> options{{"--version", "2.1.0.15"},
                                                   {"--url", "https://e.com/setup.exe"},
                                                   {"--date", "2026-03-15"}};
        options[refusal.option] = refusal.value;
        std::vector<std::string> arguments{path("update.txt")};
        for (const auto& [option, value] : options)
            arguments.insert(arguments.end(), {option, value});
        EXPECT_EQ(write(arguments), 1) << refusal.why;
        const std::string said = err.str();
        EXPECT_TRUE(said.starts_with("update-checker-publish: ")) << refusal.why;
        // One line end per run also means that err must hold the output of the latest run alone,
        // not that of the rows before.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // An empty `says` is found at position 0, so this passes for rows that give no wording.
        EXPECT_NE(said.find(refusal.says), std::string::npos) << said;
        EXPECT_EQ(read("update.txt"), "free text\n") << refusal.why;
    }
}

// No file is put there first, so the section is the whole content and write must end its last line
// itself.
TEST_F(Write, MakesANewFile) {
    ASSERT_EQ(write(release(path("update.txt"))), 0) << err.str();
    EXPECT_EQ(read("update.txt"), kSection + "\n");
}

// The section is replaced where it stands; every other byte stays: a BOM,
// free text, other programs' sections, what follows.
TEST_F(Write, ReplacesTheSectionAndKeepsEveryOtherByte) {
    // The other section has a <ver> of its own, which would be changed if the tool looked for the
    // element without regard to the section.
    const std::string before = "\xEF\xBB\xBFReleases of Example\n[other]\n<ver>9.9.9.9</ver>\n"
                               "[/other]\n\n";
    // The first line end belongs to the old end marker, which is why none is added between
    // kSection and this text below. The start marker inside a sentence and the blanks before the
    // last line end must come through untouched. The old section's date is in a form that --date
    // refuses, which must not stop its replacement.
    const std::string after = "\nnotes: [update] is ours\t \n";
    put("update.txt", before +
                          "[update]\n<ver>1.0.0.0</ver>\n<date>01/01/2026</date>\n"
                          "<url>http://old/x</url>\n[/update]" +
                          after);
    ASSERT_EQ(write(release(path("update.txt"))), 0) << err.str();
    EXPECT_EQ(read("update.txt"), before + kSection + after);
}

TEST_F(Write, WritesCrLfIntoACrLfFile) {
    put("update.txt", "Releases\r\n[other]\r\n<ver>1.0.0.0</ver>\r\n[/other]\r\n");
    ASSERT_EQ(write(release(path("update.txt"))), 0) << err.str();
    std::string crLf = kSection;
    // Stepping by two passes the pair just written. The first line end is at 8; after the
    // replacement CR is at 8 and LF at 9, and the search goes on at 10. A step of one would find
    // the same LF again and never finish.
    for (std::size_t at = 0; (at = crLf.find('\n', at)) != std::string::npos; at += 2)
        crLf.replace(at, 1, "\r\n");
    EXPECT_EQ(read("update.txt"),
              "Releases\r\n[other]\r\n<ver>1.0.0.0</ver>\r\n[/other]\r\n" + crLf + "\r\n");
}

// The release file's hash and size, as sha256sum and stat give them.
TEST_F(Write, WritesTheReleaseFilesHashAndSize) {
    // Four bytes without a line end, hence the size of 4 below; an added line end would change
    // both size and hash.
    put("setup.exe", "test");
    std::vector<std::string> arguments = release(path("update.txt"));
    arguments.insert(arguments.end(), {"--release", path("setup.exe")});
    ASSERT_EQ(write(arguments), 0) << err.str();
    EXPECT_EQ(read("update.txt"),
              "[update]\n<ver>2.1.0.15</ver>\n<date>2026-03-15</date>\n"
              "<url>https://e.com/setup.exe</url>\n"
              "<sha256>9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08</sha256>\n"
              "<size>4</size>\n[/update]\n");
}

// The notes as readers keep them, one line each between the element's tags, in
// the file's line ends; a notes file from a Windows editor reads the same.
TEST_F(Write, WritesTheReleaseNotes) {
    // The BOM, the blank lines at both ends and the blank after "checks." must go; the blank line
    // in the middle and the indent of the last line must stay. C3 A9 is one accented letter in
    // UTF-8.
    put("notes.txt", "\xEF\xBB\xBF\r\nFaster checks. \r\n\r\n  - D\xC3\xA9tails\r\n\r\n");
    put("update.txt", "Releases\r\n");
    std::vector<std::string> arguments = release(path("update.txt"));
    arguments.insert(arguments.end(), {"--notes", path("notes.txt")});
    ASSERT_EQ(write(arguments), 0) << err.str();
    EXPECT_EQ(read("update.txt"),
              "Releases\r\n[update]\r\n<ver>2.1.0.15</ver>\r\n"
              "<date>2026-03-15</date>\r\n<url>https://e.com/setup.exe</url>\r\n"
              "<notes>\r\nFaster checks.\r\n\r\n  - D\xC3\xA9tails\r\n"
              "</notes>\r\n[/update]\r\n");
    // The blank line in the middle counts: "Faster checks.", the empty line and the indented one
    // make three.
    EXPECT_NE(out.str().find(", notes of 3 lines\n"), std::string::npos) << out.str();
}

// A new section of a signed file goes before its signature block, which
// still ends the file; the tool says it must be signed again.
TEST_F(Write, AddsASectionBeforeASignatureBlock) {
    const std::string block = "untrusted comment: signature from minisign secret key\nRUQ\n"
                              "trusted comment: timestamp:1\tfile:update.txt\nAAAA\n";
    put("update.txt", "[other]\n[/other]\n" + block);
    ASSERT_EQ(write(release(path("update.txt"))), 0) << err.str();
    // The line end after the section keeps the block's first comment at the start of a line of its
    // own.
    EXPECT_EQ(read("update.txt"), "[other]\n[/other]\n" + kSection + "\n" + block);
    EXPECT_NE(out.str().find("sign it again"), std::string::npos);
}

// Text beside the section that holds its end marker would make readers see
// another section than the one written: refused.
TEST_F(Write, RefusesWhatReadersWouldNotReadBack) {
    // The marker stands before the place where a new section would be added, with no start marker
    // of its own.
    put("update.txt", "see [/update] below\n");
    EXPECT_EQ(write(release(path("update.txt"))), 1);
    EXPECT_NE(err.str().find("read"), std::string::npos);
    EXPECT_EQ(read("update.txt"), "see [/update] below\n");
}

// A link the publisher made stays a link, and the file it leads to, in
// another folder, is written; nothing else is left in either folder.
TEST_F(Write, KeepsALinkAndWritesTheFileItLeadsTo) {
    fs::create_directories(folder / "site");
    fs::create_directories(folder / "releases");
    put("releases/update.txt", "Releases\n");
    std::error_code error;
    // The target is relative to the link's own folder, so the tool must resolve it from site and
    // not from the folder it runs in. The error code keeps a system that refuses links from
    // raising, so the test is skipped there.
    fs::create_symlink(fs::path("..") / "releases" / "update.txt", folder / "site" / "update.txt",
                       error);
    if (error)
        GTEST_SKIP() << "no symbolic link can be made here: " << error.message();
    ASSERT_EQ(write(release(path("site/update.txt"))), 0) << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "site" / "update.txt"));
    // read_symlink gives the stored target without following it, so a link rewritten with an
    // absolute path would fail here.
    EXPECT_EQ(fs::read_symlink(folder / "site" / "update.txt"),
              fs::path("..") / "releases" / "update.txt");
    EXPECT_EQ(read("releases/update.txt"), "Releases\n" + kSection + "\n");
    // A temporary file left behind would show up as a second name.
    EXPECT_EQ(names("site"), std::vector<std::string>{"update.txt"});
    EXPECT_EQ(names("releases"), std::vector<std::string>{"update.txt"});
}

// What a replaced file would not keep is refused, in one line that says why,
// and the file and its folder are left as they were.
TEST_F(Write, RefusesAFileItWouldNotKeepAsItIs) {
    // `make` turns a fresh, ordinary update.txt into the case to refuse; `says` is what must
    // follow the file's path in the message.
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    } cases[] = {
        {"a hard-linked file",
         [this](const fs::path& file) { fs::create_hard_link(file, folder / "also.txt"); },
         "has other hard links"},
        {"a read-only file",
         [](const fs::path& file) {
             fs::permissions(
                 file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         "is read-only"},
        {"a folder",
         [](const fs::path& file) {
             // The file has to go first, because a folder cannot be made under a name that a file
             // holds.
             fs::remove(file);
             fs::create_directory(file);
         },
         "is not a regular file: it is a folder"},
    };
    for (const auto& row : cases) {
        const fs::path file = folder / "update.txt";
        put("update.txt", "Releases\n");
        row.make(file);
        // Taken after `make`, so the second name of the hard-linked file counts as part of the
        // folder's earlier state.
        const std::vector<std::string> before = names();
        EXPECT_EQ(write(release(path("update.txt"))), 1) << row.name;
        const std::string said = err.str();
        EXPECT_TRUE(
            said.starts_with("update-checker-publish: " + path("update.txt") + " " + row.says))
            << row.name << ": " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(names(), before) << row.name;
        // The folder row has no content to compare. The others get their write permission back,
        // because Windows does not delete a read-only file.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(read("update.txt"), "Releases\n") << row.name;
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        }
        // Each row starts from an empty folder; the folder called update.txt or the extra hard
        // link would otherwise disturb the next one.
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
    }
}

} // namespace
