/*
 * Checks how TSettingsFile reads, changes and reports on "name = value" lines, with a string in
 * place of the file. TextSettings supplies the three operations the base class leaves open: the
 * getters read through Read, the setters change the text through Update, and faults reach the user
 * through Warn. A getter does not throw on a bad file or value but returns the default, so the
 * tests look at the warnings as well as at the result.
 */
#include "background/SettingsFile.h"

#include "convert/ConvertError.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The file as a string, as a desktop keeps it in a real one.
class TextSettings : public TSettingsFile {
public:
    explicit TextSettings(std::string text = {}) : text(std::move(text)) {}

    // Public, so that a test can compare the whole text after a change, byte for byte.
    std::string text;
    // Makes Read throw; Update does not look at it.
    bool unreadable = false;
    // Another copy of the program writes this before each change is made.
    std::string writtenMeanwhile;
    // Mutable because Warn is const: the getters that report a fault are const too.
    mutable std::vector<std::string> warnings;

private:
    std::string Read() const override {
        if (unreadable)
            throw ESettingsError("it is a folder");
        return text;
    }
    // The change is given the text with the other copy's lines already in it, so a setter that
    // worked from an earlier read would lose them. std::exchange empties the pending text, so it
    // is added once and not again by a later Update.
    void Update(const std::function<std::string(const std::string&)>& change) override {
        text += std::exchange(writtenMeanwhile, {});
        text = change(text);
    }
    void Warn(const std::string& line) const override { warnings.push_back(line); }
};

TFileVersion version(const char* text) {
    TFileVersion parsed;
    StrToVersion(text, parsed);
    return parsed;
}

TEST(SettingsFile, NothingSetReadsAsTheDefaults) {
    const TextSettings settings;
    EXPECT_FALSE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
    EXPECT_EQ(settings.SkippedVersion(), std::nullopt);
    EXPECT_TRUE(settings.warnings.empty());
}

TEST(SettingsFile, KeepsEachValueOnALineAPersonCanRead) {
    TextSettings settings;
    settings.SetAutomaticChecks(true);
    settings.SetLastBackgroundCheck(1780000000);
    settings.SetSkippedVersion(version("2.1.0.15"));
    EXPECT_EQ(settings.text, "automatic-checks = true\n"
                             "last-background-check = 1780000000\n"
                             "skipped-version = 2.1.0.15\n");
    EXPECT_TRUE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), 1780000000);
    EXPECT_EQ(settings.SkippedVersion(), version("2.1.0.15"));

    settings.SetAutomaticChecks(false);
    EXPECT_FALSE(settings.AutomaticChecks());
    // Position 0 shows that the line was replaced where it stood, not added at the end.
    EXPECT_EQ(settings.text.find("automatic-checks = false\n"), 0u) << settings.text;
}

TEST(SettingsFile, AChangeKeepsEveryOtherLineAndWhatAnotherCopyWroteMeanwhile) {
    TextSettings settings("# mine\n"
                          "  skipped-version=1.0.0.1  \r\n"
                          "window-size = 10 20\n"
                          "not a setting\n"
                          "skipped-version = 1.0.0.2\n");
    settings.writtenMeanwhile = "automatic-checks = true\n";
    settings.SetSkippedVersion(version("3.0.0.0"));
    EXPECT_EQ(settings.text, "# mine\n"
                             "skipped-version = 3.0.0.0\n"
                             "window-size = 10 20\n"
                             "not a setting\n"
                             "automatic-checks = true\n");
    EXPECT_TRUE(settings.AutomaticChecks());
}

TEST(SettingsFile, TheLastLineOfANameCounts) {
    // The last line has no line break, and must count all the same.
    const TextSettings settings("skipped-version = 1.0.0.1\nskipped-version = 1.0.0.2");
    EXPECT_EQ(settings.SkippedVersion(), version("1.0.0.2"));
}

TEST(SettingsFile, AMalformedValueReadsAsNeverSetAndIsReported) {
    const struct {
        const char* text;
        const char* warning;
    } rows[] = {
        {"automatic-checks = yes", "The setting automatic-checks is neither true nor false"},
        {"automatic-checks = TRUE", "The setting automatic-checks is neither true nor false"},
        {"last-background-check = -5", "The setting last-background-check is not a number"},
        {"last-background-check = 12 34", "The setting last-background-check is not a number"},
        {"last-background-check = 99999999999999999999",
         "The setting last-background-check is not a number"},
        {"last-background-check = ", "The setting last-background-check is not a number"},
        {"skipped-version = 1.2.3", "The setting skipped-version is not a version"},
        {"skipped-version =", "The setting skipped-version is not a version"},
        // Read as the update file's versions are, these were releases far
        // ahead, or none at all.
        {"skipped-version = -1.1.0.0", "The setting skipped-version is not a version"},
        {"skipped-version = 65536.0.0.0", "The setting skipped-version is not a version"},
        {"skipped-version = 0x1.1.0.0", "The setting skipped-version is not a version"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const TextSettings settings(row.text);
        EXPECT_FALSE(settings.AutomaticChecks());
        EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
        EXPECT_EQ(settings.SkippedVersion(), std::nullopt);
        // Each row sets one name, so two of the three getters find nothing and must stay silent:
        // one warning in all.
        ASSERT_EQ(settings.warnings.size(), 1u);
        // rfind from position 0 matches at the start or not at all, so this compares the beginning
        // of the warning and leaves its ending free.
        EXPECT_EQ(settings.warnings.front().rfind(row.warning, 0), 0u) << settings.warnings.front();
    }
}

// Each read finds the fault again; a person needs to be told once.
TEST(SettingsFile, AFileThatCannotBeReadReadsAsNeverSetAndIsReportedOnce) {
    TextSettings settings("automatic-checks = true\n");
    settings.unreadable = true;
    EXPECT_FALSE(settings.AutomaticChecks());
    EXPECT_EQ(settings.LastBackgroundCheck(), std::nullopt);
    EXPECT_FALSE(settings.AutomaticChecks());
    // Three reads through two different getters give one warning, which is the text of the
    // exception itself.
    EXPECT_EQ(settings.warnings, std::vector<std::string>{"it is a folder"});
}

TEST(SettingsFile, AMalformedValueIsReportedOnceAndShownWhole) {
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The 40 bytes are 25 up to the version's end, the zero, 9 for " and more", 4 for the escape
    // sequence and the line break.
    const TextSettings settings(std::string("skipped-version = 1.0.0.1\0 and more\x1b[2J\n", 40));
    EXPECT_EQ(settings.SkippedVersion(), std::nullopt);
    EXPECT_EQ(settings.SkippedVersion(), std::nullopt);
    EXPECT_EQ(settings.warnings,
              std::vector<std::string>{"The setting skipped-version is not a version, but "
                                       "'1.0.0.1\\x00 and more\\x1B[2J': no version is skipped"});
}

// Editors on some desktops begin a file of UTF-8 with a byte-order mark.
TEST(SettingsFile, AByteOrderMarkIsNoPartOfTheFirstSetting) {
    // The literal is split after the mark because a hex escape takes every hex digit that follows,
    // and the "a" of "automatic" is one.
    TextSettings settings("\xEF\xBB\xBF"
                          "automatic-checks = true\n");
    EXPECT_TRUE(settings.AutomaticChecks());
    settings.SetSkippedVersion(version("1.0.0.1"));
    // The first line is replaced behind the mark. Were the mark read as part of the name, this
    // would add a second automatic-checks line instead.
    settings.SetAutomaticChecks(false);
    EXPECT_EQ(settings.text, "\xEF\xBB\xBF"
                             "automatic-checks = false\nskipped-version = 1.0.0.1\n");
    EXPECT_TRUE(settings.warnings.empty());
}

} // namespace
