/*
 * Checks the title and text NewVersionNotification builds from a release and the user's date
 * settings. Each row supplies notes and a date format and spells out the full text expected, while
 * version and date stay the same throughout.
 */
#include "background/Notification.h"

#include "check/BuildSettings.h"

#include <gtest/gtest.h>

namespace {

TUpdateInfo release(std::string notes) {
    TUpdateInfo info;
    // 2 << 16 | 1 packs 2 and 1 into one number, 131073, and 15 leaves its upper half 0: together
    // they read 2.1.0.15.
    info.Version = {2 << 16 | 1, 15};
    info.Date = EncodeDate(2026, 3, 15);
    info.Notes = std::move(notes);
    return info;
}

// Repeats a whole string, so a character of several bytes stays intact.
std::string repeated(const std::string& character, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += character;
    return text;
}

// The limit counts the ellipsis: 120 characters pass whole, while 121 become 119 and the mark,
// again 120.
TEST(Notification, NamesTheVersionTheDateInTheUsersFormatAndTheNotesFirstLine) {
    const TDateSettings british{TShortDateFormat::FromPattern("dd/MM/yyyy").value(), 2026};
    const TDateSettings american{TShortDateFormat::FromPattern("M/d/yyyy").value(), 2026};
    const std::string heading = "Version 2.1.0.15 is available\nReleased 15/03/2026\n";
    const struct {
        const char* name;
        std::string notes;
        TDateSettings dates;
        std::string text;
    } rows[] = {
        {"no notes", "", british, "Version 2.1.0.15 is available\nReleased 15/03/2026"},
        {"the user's format", "", american, "Version 2.1.0.15 is available\nReleased 3/15/2026"},
        {"the first line alone, without the blanks before it",
         "  Fixes the start-up crash.\n\n  Faster checks.", british,
         heading + "Fixes the start-up crash."},
        // Characters, not bytes: "é" takes two.
        {"as long as a notification shows", repeated("é", 120), british,
         heading + repeated("é", 120)},
        {"longer: cut where a character ends, and marked", repeated("é", 121), british,
         heading + repeated("é", 119) + "…"},
    };
    for (const auto& row : rows) {
        const TNotification notification = NewVersionNotification(release(row.notes), row.dates);
        EXPECT_EQ(notification.Title, BuildSettings::kTitle) << row.name;
        EXPECT_EQ(notification.Text, row.text) << row.name;
    }
}

} // namespace
