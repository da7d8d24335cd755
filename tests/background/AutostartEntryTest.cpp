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

// GLib looks for the program named by Exec's first word as written, before it
// reads %% as one percent sign: no entry for such a path starts there.
TEST(AutostartEntry, RefusesAPathWithAPercentSignSayingWhy) {
    for (const char* path : {"/opt/100%/u", "/opt/%f/u", "/opt/u%"}) {
        try {
            AutostartEntryText(path);
            ADD_FAILURE() << path;
        } catch (const ERegistrationError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "the program's path holds a percent sign, which desktops that start "
                      "entries through GLib (GNOME, Cinnamon, MATE) do not start")
                << path;
        }
    }
}

// Whether an entry found in the autostart folder starts this program, as the
// desktops read it.
TEST(AutostartEntry, TellsTheProgramsOwnEntryAndWhetherTheDesktopStartsIt) {
    const std::string program = "/home/a b/bin/update-checker";
    const std::string ours = AutostartEntryText(program);
    const std::string exec = valueOf(ours, "Exec");
    // As GNOME's start-up settings and Xfce's rewrite an entry: comments gone,
    // keys in another order, their own keys added.
    const std::string rewritten = "[Desktop Entry]\nTryExec=" + valueOf(ours, "TryExec") +
                                  "\nExec=" + exec + "\nType=Application\n";
    const struct {
        const char* what;
        std::string entry;
        TAutostartEntryState state;
    } rows[] = {
        {"as written", ours, TAutostartEntryState::Starts},
        {"rewritten by the desktop", rewritten, TAutostartEntryState::Starts},
        {"switched on", rewritten + "Hidden=false\nX-GNOME-Autostart-enabled=true\n",
         TAutostartEntryState::Starts},
        {"hidden (Xfce)", ours + "Hidden=true\n", TAutostartEntryState::TurnedOff},
        {"off in GNOME or Cinnamon", rewritten + "X-GNOME-Autostart-enabled=false\n",
         TAutostartEntryState::TurnedOff},
        {"off in MATE", ours + "X-MATE-Autostart-enabled=false\n", TAutostartEntryState::TurnedOff},
        {"a switch of another reading", ours + "Hidden=1\n", TAutostartEntryState::TurnedOff},
        {"a switch of no value", ours + "X-GNOME-Autostart-enabled=\n",
         TAutostartEntryState::TurnedOff},
        {"another group's switch", ours + "[Desktop Action a]\nHidden=true\n",
         TAutostartEntryState::Starts},
        {"for the program where it was before it moved", AutostartEntryText("/opt/u"),
         TAutostartEntryState::Foreign},
        {"TryExec elsewhere",
         "[Desktop Entry]\nType=Application\nExec=" + exec + "\nTryExec=/opt/u\n",
         TAutostartEntryState::Foreign},
        {"no TryExec", "[Desktop Entry]\nType=Application\nExec=" + exec + "\n",
         TAutostartEntryState::Foreign},
        {"another type", "[Desktop Entry]\nType=Link\nExec=" + exec + "\nTryExec=" + program + "\n",
         TAutostartEntryState::Foreign},
        {"the menu entry's copy (GNOME Tweaks)",
         "[Desktop Entry]\nType=Application\nName=Update Checker\nExec=update-checker\n",
         TAutostartEntryState::Foreign},
        {"Exec twice", ours + "Exec=" + exec + "\n", TAutostartEntryState::Foreign},
        {"not an entry", "Exec=" + exec + "\n", TAutostartEntryState::Foreign},
        {"empty", "", TAutostartEntryState::Foreign},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AutostartEntryStateOf(row.entry, program, "GNOME"), row.state) << row.what;
    // No entry starts a program whose path no entry can name.
    EXPECT_EQ(AutostartEntryStateOf(ours, "/opt/100%/u", "GNOME"), TAutostartEntryState::Foreign);
}

// An entry for some desktops only: the desktop the user is in, as
// XDG_CURRENT_DESKTOP names it (a list, the most particular name first),
// starts it only as the entry's OnlyShowIn and NotShowIn say, read as GLib
// and the desktops read them.
TEST(AutostartEntry, AnEntryForOtherDesktopsIsTurnedOffHere) {
    const std::string program = "/opt/u";
    const std::string ours = AutostartEntryText(program);
    const struct {
        const char* keys;
        const char* desktops;
        TAutostartEntryState state;
    } rows[] = {
        {"OnlyShowIn=XFCE;\n", "XFCE", TAutostartEntryState::Starts},
        {"OnlyShowIn=XFCE;\n", "GNOME", TAutostartEntryState::TurnedOff},
        {"OnlyShowIn=KDE;GNOME\n", "ubuntu:GNOME", TAutostartEntryState::Starts},
        {"OnlyShowIn=XFCE;\n", "", TAutostartEntryState::TurnedOff},
        {"OnlyShowIn=\n", "GNOME", TAutostartEntryState::TurnedOff},
        {"NotShowIn=GNOME;\n", "GNOME", TAutostartEntryState::TurnedOff},
        {"NotShowIn=GNOME;\n", "ubuntu:GNOME", TAutostartEntryState::TurnedOff},
        {"NotShowIn=GNOME;\n", "KDE", TAutostartEntryState::Starts},
        {"NotShowIn=GNOME;\n", "", TAutostartEntryState::Starts},
        // The first of the user's desktops that either list names decides.
        {"OnlyShowIn=Budgie;\nNotShowIn=GNOME;\n", "Budgie:GNOME", TAutostartEntryState::Starts},
        {"OnlyShowIn=Budgie;\nNotShowIn=GNOME;\n", "GNOME:Budgie", TAutostartEntryState::TurnedOff},
        // A separator escaped is part of a name.
        {"OnlyShowIn=GNOME\\;KDE;\n", "KDE", TAutostartEntryState::TurnedOff},
    };
    for (const auto& row : rows)
        EXPECT_EQ(AutostartEntryStateOf(ours + row.keys, program, row.desktops), row.state)
            << row.keys << " in " << row.desktops;
}

// A host's entry: its program with its one argument, quoted as the program's
// path is when it holds a character Exec reserves, and a percent sign of the
// argument doubled, as Exec writes one.
TEST(HostAutostartEntry, QuotesTheHostsProgramAndItsArgument) {
    const struct {
        const char* program;
        const char* argument;
        const char* exec;
    } rows[] = {
        {"/opt/host/bin/host", "", R"("/opt/host/bin/host")"},
        {"/opt/my host/bin/host", "--check now", R"("/opt/my host/bin/host" "--check now")"},
        {R"(/opt/"q"/host)", R"(--say="$HOME")", R"("/opt/\\"q\\"/host" "--say=\\"\\$HOME\\"")"},
        {"/opt/host", R"(back\slash)", R"("/opt/host" "back\\\\slash")"},
        {"/opt/host", "100%", R"("/opt/host" 100%%)"},
        {"/opt/host", "--background", R"("/opt/host" --background)"},
        {"/opt/host", "a'b", R"("/opt/host" "a'b")"},
        {"/opt/Größe/host", "--größe", R"("/opt/Größe/host" --größe)"},
    };
    for (const auto& row : rows) {
        const std::string entry =
            AutostartEntryText(TAutostartCommand{row.program, row.argument, "Acme Widget", {}});
        EXPECT_EQ(valueOf(entry, "Exec"), row.exec) << row.program << " " << row.argument;
        EXPECT_EQ(valueOf(entry, "Name"), "Acme Widget");
        EXPECT_EQ(valueOf(entry, "Icon"), "(none)");
        std::string program;
        EXPECT_EQ(AutostartEntryStateOfAny(entry, "GNOME", program), TAutostartEntryState::Starts)
            << row.exec;
        EXPECT_EQ(program, row.program);
    }
}

TEST(HostAutostartEntry, RefusesAnArgumentNoEntryCanName) {
    for (const std::string& argument : {std::string("\xFF"), std::string("a\rb"),
                                        std::string("a\x01"
                                                    "b")})
        EXPECT_THROW(AutostartEntryText(TAutostartCommand{"/opt/host", argument, "Acme", {}}),
                     ERegistrationError)
            << argument;
    EXPECT_THROW(AutostartEntryText(TAutostartCommand{"/opt/100%/host", "", "Acme", {}}),
                 ERegistrationError);
}

// Only an entry exactly as the library writes one, for some argument, is the
// host's: the user's own entry under that name is not.
TEST(HostAutostartEntry, AnEntryOfAnotherShapeIsNotTheHosts) {
    const std::string ours =
        AutostartEntryText(TAutostartCommand{"/opt/host", "--check", "Acme", {}});
    const auto withExec = [&](const std::string& exec) {
        std::string entry = ours;
        const std::string old = "Exec=\"/opt/host\" --check";
        entry.replace(entry.find(old), old.size(), "Exec=" + exec);
        return entry;
    };
    for (const std::string& exec :
         {std::string(R"("/opt/host" "--check")"), std::string(R"("/opt/host" "a" "b")"),
          std::string(R"("/opt/host" a b)"), std::string(R"("/opt/host" %u)"),
          std::string(R"("/opt/other" --check)"), std::string(R"(/opt/host --check)"),
          std::string(R"("/opt/host" "a"b")"), std::string(R"("/opt/host" )")}) {
        std::string program;
        EXPECT_EQ(AutostartEntryStateOfAny(withExec(exec), "GNOME", program),
                  TAutostartEntryState::Foreign)
            << exec;
    }
    std::string program;
    EXPECT_EQ(AutostartEntryStateOfAny(ours + "Hidden=true\n", "GNOME", program),
              TAutostartEntryState::TurnedOff);
}

} // namespace
