#include "background/AutostartEntry.h"

#include "background/StartupRegistration.h"
#include "check/BuildSettings.h"

#include <gtest/gtest.h>

namespace {

// The value of a key of the entry, as written.
std::string valueOf(const std::string& entry, const std::string& key) {
    const auto at = entry.find("\n" + key + "=");
    if (at == std::string::npos)
        return "(none)";
    const auto begin = at + key.size() + 2;
    return entry.substr(begin, entry.find('\n', begin) - begin);
}

TEST(AutostartEntry, StartsTheProgramByItsPathInTheBackgroundHiddenFromMenus) {
    const std::string entry = AutostartEntryText("/usr/bin/update-checker");
    EXPECT_EQ(entry.find("[Desktop Entry]\nType=Application\n"), entry.find("[Desktop Entry]"));
    EXPECT_EQ(valueOf(entry, "Exec"), "\"/usr/bin/update-checker\" --background");
    EXPECT_EQ(valueOf(entry, "TryExec"), "/usr/bin/update-checker");
    EXPECT_EQ(valueOf(entry, "Icon"), BuildSettings::kName);
    EXPECT_EQ(valueOf(entry, "NoDisplay"), "true");
    EXPECT_EQ(valueOf(entry, "Terminal"), "false");
}

// Exec quotes the path and escapes within the quotes; the escapes of every
// string value apply after that, so a backslash in a path is four in Exec.
TEST(AutostartEntry, WritesAnyPathSoThatTheDesktopReadsItBack) {
    const struct {
        const char* path;
        const char* exec;
        const char* tryExec;
    } rows[] = {
        {"/home/a b/My Programs/u", R"("/home/a b/My Programs/u" --background)",
         "/home/a b/My Programs/u"},
        {R"(/opt/"q"/`x`/$HOME/u)", R"("/opt/\\"q\\"/\\`x\\`/\\$HOME/u" --background)",
         R"(/opt/"q"/`x`/$HOME/u)"},
        {R"(/opt/back\slash/u)", R"("/opt/back\\\\slash/u" --background)", R"(/opt/back\\slash/u)"},
        {"/opt/100%/%f/u", R"("/opt/100%%/%%f/u" --background)", "/opt/100%/%f/u"},
        {"/opt/line\nbreak\tand tab/u", R"("/opt/line\nbreak\tand tab/u" --background)",
         R"(/opt/line\nbreak\tand tab/u)"},
        {"/opt/#;<>|&*?()~'=/u", R"("/opt/#;<>|&*?()~'=/u" --background)", "/opt/#;<>|&*?()~'=/u"},
        {"/opt/Größe/u", R"("/opt/Größe/u" --background)", "/opt/Größe/u"},
    };
    for (const auto& row : rows) {
        const std::string entry = AutostartEntryText(row.path);
        EXPECT_EQ(valueOf(entry, "Exec"), row.exec) << row.path;
        EXPECT_EQ(valueOf(entry, "TryExec"), row.tryExec) << row.path;
    }
}

TEST(AutostartEntry, RefusesAPathNoEntryCanName) {
    for (const std::string& path : {std::string("update-checker"), std::string(),
                                    std::string("/opt/\xFF/u"), std::string("/opt/a\rb/u"),
                                    std::string("/opt/a\x01"
                                                "b/u"),
                                    std::string("/opt/a\0b/u", 10)})
        EXPECT_THROW(AutostartEntryText(path), ERegistrationError) << path;
}

} // namespace
