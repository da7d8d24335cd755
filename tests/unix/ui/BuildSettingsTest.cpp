/*
 * Checks that settings holding quotes, backslashes and an at sign reach the program's constants
 * character for character.
 */
#include "check/BuildSettings.h"

#include <gtest/gtest.h>
#include <string_view>

TEST(BuildSettings, KeepQuotesAndBackslashes) {
    EXPECT_EQ(std::string_view(BuildSettings::kTitle), R"(The "Quoted" \ Title)");
    EXPECT_EQ(std::string_view(BuildSettings::kAuthor), R"(C:\new\)");
    EXPECT_EQ(std::string_view(BuildSettings::kMail), "support@example.com");
}
