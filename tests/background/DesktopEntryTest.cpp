#include "background/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntry, ReadsTheKeysOfItsGroupUnescaped) {
    const auto entry = ReadDesktopEntry("# a comment\n"
                                        "\n"
                                        "[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Exec = \"/opt/a b/u\" --background\n"
                                        "Name[de_DE.UTF-8@euro]=Pr\xC3\xBC"
                                        "fer\n"
                                        "Comment=\\sline\\nbreak\\ttab\\rreturn\\\\ and \\;\n"
                                        "  \t\n"
                                        "[Desktop Action other]\n"
                                        "Exec=elsewhere\n");
    ASSERT_TRUE(entry);
    const TDesktopEntryKeys expected = {
        {"Type", "Application"},
        {"Exec", "\"/opt/a b/u\" --background"},
        {"Name[de_DE.UTF-8@euro]", "Pr\xC3\xBC"
                                   "fer"},
        {"Comment", " line\nbreak\ttab\rreturn\\ and \\;"},
    };
    EXPECT_EQ(*entry, expected);
}

// Each of these another reader reads in its own way, or refuses.
TEST(DesktopEntry, RefusesWhatItCannotReadStrictly) {
    const std::string head = "[Desktop Entry]\n";
    for (const std::string& text : {
             std::string("Exec=u\n") + head, // a key before any group
             "[Other]\nExec=u\n" + head,     // another group first
             std::string("[Other]\nExec=u\n"),
             head + "Exec=u\nExec=v\n", // a key twice
             head + "Exec=u\n" + head,  // a group twice
             head + "[Desktop Action a]\nX=1\n[Desktop Action a]\n",
             head + "Exec\n",                         // no equals sign
             head + "=u\n",                           // no key
             head + "Ex ec=u\n",                      // a blank in a key
             head + " Exec=u\n",                      // a blank before the key
             head + "Exec_2=u\n",                     // a character keys do not have
             head + "Name[]=u\n",                     // an empty locale
             head + "Name[d e]=u\n",                  // a blank in a locale
             head + "Name[de=u\n",                    // an unclosed locale
             head + "Encoding=Legacy-Mixed\n",        // another encoding
             head + "Exec=a\\xb\n",                   // an escape entries do not know
             head + "Exec=ab\\\n",                    // a backslash at the end
             std::string("[Desktop Entry\nExec=u\n"), // an unclosed header
             std::string("[]\nExec=u\n"),             // an empty group's name
             std::string("[Desktop\tEntry]\n"),       // a tab in a group's name
             std::string("[Desktop [Entry]]\n"),      // a bracket in a group's name
             "\xEF\xBB\xBF" + head + "Exec=u\n",      // a byte-order mark
             head + "Exec=u\r\n",                     // a carriage return
             head + "Exec=\xFF\n",                    // not UTF-8
             head + std::string("Exec=a\0b\n", 9),    // a NUL
             head + "Exec=a\x1b[0mb\n",               // a control character
         })
        EXPECT_FALSE(ReadDesktopEntry(text)) << text;
}

TEST(DesktopEntry, ReadsAnEmptyFileAsNoKeys) {
    EXPECT_EQ(ReadDesktopEntry(""), TDesktopEntryKeys{});
    EXPECT_EQ(ReadDesktopEntry("[Desktop Entry]"), TDesktopEntryKeys{});
}

} // namespace
