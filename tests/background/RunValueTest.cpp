/*
 * Checks RunValueText, which joins a program and an argument into one command line, and
 * RunValueProgram, which reads the program back out of it. One table feeds both, so each text
 * written must give its program again; the other tests hold what is refused.
 */
#include "background/RunValue.h"

#include "background/StartupRegistration.h"

#include <gtest/gtest.h>

namespace {

// Each argument as CommandLineToArgvW reads it back: quoted when it holds a
// blank, a tab or a quote, or is empty; within quotes, the backslashes before
// a quote doubled and the quote escaped.
TEST(RunValue, QuotesTheProgramAndItsArgumentAsWindowsReadsThem) {
    const struct {
        const char* program;
        const char* argument;
        const char* text;
    } rows[] = {
        {R"(C:\Program Files\Acme\acme.exe)", "", R"("C:\Program Files\Acme\acme.exe")"},
        {R"(C:\Acme\acme.exe)", "--background", R"("C:\Acme\acme.exe" --background)"},
        {R"(C:\Acme\acme.exe)", "--check now", R"("C:\Acme\acme.exe" "--check now")"},
        {R"(C:\Acme\acme.exe)", R"(say "hi")", R"("C:\Acme\acme.exe" "say \"hi\"")"},
        {R"(C:\Acme\acme.exe)", R"(a\"b)", R"("C:\Acme\acme.exe" "a\\\"b")"},
        {R"(C:\Acme\acme.exe)", R"(C:\my dir\)", R"("C:\Acme\acme.exe" "C:\my dir\\")"},
        {R"(C:\Acme\acme.exe)", R"(C:\dir\)", R"("C:\Acme\acme.exe" C:\dir\)"},
        {R"(\\server\share\acme.exe)", "x", R"("\\server\share\acme.exe" x)"},
        {R"(D:/Größe/acme.exe)", "--größe", R"("D:/Größe/acme.exe" --größe)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RunValueText(row.program, row.argument), row.text) << row.argument;
        EXPECT_EQ(RunValueProgram(row.text), row.program) << row.text;
    }
}

TEST(RunValue, RefusesWhatWindowsCannotStart) {
    const struct {
        std::string program;
        std::string argument;
    } rows[] = {
        {"acme.exe", ""},
        {R"(\Acme\acme.exe)", ""},
        {R"(C:Acme\acme.exe)", ""},
        {R"(C:\"Acme"\acme.exe)", ""},
        {"C:\\Acme\\\xFF.exe", ""},
        {"C:\\Acme\\a\tb.exe", ""},
        {R"(C:\Acme\acme.exe)", "\xFF"},
        {R"(C:\Acme\acme.exe)", "a\nb"},
    };
    // The last two rows hold a valid program, so there the argument must cause the throw.
    for (const auto& row : rows)
        EXPECT_THROW(RunValueText(row.program, row.argument), ERegistrationError) << row.program;
}

TEST(RunValue, ReadsTheProgramOnlyOfAValueAsItWritesOne) {
    // In turn: no quotes, no closing quote, text right after the closing quote, a program without
    // a full path, an empty program, and nothing at all.
    for (const char* value : {R"(C:\Acme\acme.exe --background)", R"("C:\Acme\acme.exe)",
                              R"("C:\Acme\acme.exe"--background)", R"("acme.exe" x)", R"("")", ""})
        EXPECT_EQ(RunValueProgram(value), std::nullopt) << value;
}

} // namespace
