// The autostart entries the program writes, held against GLib's own reading:
// GNOME, Cinnamon and MATE start entries through GLib, which reads Exec in its
// own way, and refuses an entry whose program it cannot find.
#include "background/AutostartEntry.h"
#include "background/DesktopEntry.h"
#include "background/StartupRegistration.h"
#include "tests/support/ScopedEnvironment.h"
#include "unix/session/AutostartEntryFile.h"
#include "unix/session/HostAutostartEntry.h"

#include <filesystem>
#include <fstream>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

class GLibReadingTest : public ::testing::Test {
protected:
    GLibReadingTest()
        : folder_(fs::temp_directory_path() / ("glib-reading-" + std::to_string(::getpid()))),
          config_("XDG_CONFIG_HOME", (folder_ / "config").string()),
          // No session bus: GLib tells none of the launch.
          bus_("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_ / "no-bus").string()) {
        fs::remove_all(folder_);
    }
    ~GLibReadingTest() override { fs::remove_all(folder_); }

    // A program under the folder `name` that writes the arguments it was
    // given beside itself.
    std::string program(const std::string& name) const {
        const fs::path path = folder_ / "programs" / name / "update-checker";
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.arguments\"\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    const fs::path folder_;
    const ScopedEnvironment config_;
    const ScopedEnvironment bus_;
};

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

void keepPid(GDesktopAppInfo*, GPid pid, gpointer started) {
    *static_cast<GPid*>(started) = pid;
}

// Launches the entry as GLib does at log-in and waits for the program to end;
// what went wrong, or nothing.
std::string launch(const std::string& entry) {
    const std::unique_ptr<GDesktopAppInfo, Unref> info(
        g_desktop_app_info_new_from_filename(entry.c_str()));
    if (!info)
        return "GLib refuses the entry";
    GPid started = 0;
    GError* error = nullptr;
    if (!g_desktop_app_info_launch_uris_as_manager(info.get(), nullptr, nullptr,
                                                   G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                                   keepPid, &started, &error)) {
        const std::string why = error->message;
        g_error_free(error);
        return why;
    }
    int status = 0;
    if (::waitpid(started, &status, 0) != started || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the program did not end well";
    return "";
}

// An entry of the program's, as a desktop or a user may leave it: whenever the
// program reads it as one that starts it, so that the box shows on, GLib
// starts it.
TEST_F(GLibReadingTest, GLibStartsEveryEntryTheBoxShowsOnFor) {
    const std::string path = program("edited");
    const std::string ours = AutostartEntryText(path);
    const fs::path file = folder_ / "entry.desktop";
    for (const std::string& entry : {
             ours,
             ours + "Hidden=false\nX-GNOME-Autostart-enabled=true\n",
             ours + "[Desktop Action a]\nExec=w\n",
             "[Other]\nExec=w\n" + ours,
             "# a comment\n[Other]\n" + ours,
             ours + "OnlyShowIn=XFCE;KDE;\n",
             ours + "OnlyShowIn=GNOME;\n",
             ours + "NotShowIn=GNOME;\n",
             ours + "NotShowIn=XFCE;\n",
         }) {
        if (AutostartEntryStateOf(entry, path, "GNOME") != TAutostartEntryState::Starts)
            continue;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << entry;
        EXPECT_EQ(launch(file.string()), "") << entry;
        // As gnome-session asks before it starts an entry.
        const std::unique_ptr<GDesktopAppInfo, Unref> info(
            g_desktop_app_info_new_from_filename(file.c_str()));
        EXPECT_TRUE(info && g_desktop_app_info_get_show_in(info.get(), "GNOME")) << entry;
    }
}

// Each path the program registers, GLib starts, by that path, in the
// background; a path GLib would not start is refused, saying why.
TEST_F(GLibReadingTest, GLibStartsEveryEntryTheProgramWrites) {
    const struct {
        const char* folder;
        bool refused;
    } rows[] = {
        {"plain", false},
        {"a b", false},
        {R"("q" `x` $HOME)", false},
        {R"(back\slash)", false},
        {R"(back\\"\$slashes)", false},
        {"#;<>|&*?()~'=", false},
        {"Größe", false},
        {"line\nbreak\tand tab", false},
        {" blank first", false},
        {"100%", true},
        {"%f", true},
        {"%%", true},
    };
    for (const auto& row : rows) {
        const std::string path = program(row.folder);
        AutostartEntryFile entry(path);
        try {
            entry.Register();
        } catch (const ERegistrationError& error) {
            EXPECT_TRUE(row.refused) << row.folder << ": " << error.what();
            EXPECT_FALSE(entry.IsRegistered()) << row.folder;
            continue;
        }
        EXPECT_FALSE(row.refused) << row.folder;
        EXPECT_EQ(launch(entry.fileName()), "") << row.folder;
        std::ifstream arguments(path + ".arguments");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arguments), {}), "--background\n")
            << row.folder;
        entry.Unregister();
    }
}

// A host's entry, for its program and the one argument it gives, awkward
// ones too: GLib starts that program with that argument, and nothing else.
TEST_F(GLibReadingTest, GLibStartsTheHostsProgramWithItsArgument) {
    const std::string path = program(R"(my "host" $HOME)");
    HostAutostartEntry entry("Acme Widget", (folder_ / "config" / "autostart").string());
    for (const std::string& argument :
         {std::string("--check"), std::string("--check now"), std::string(R"(say "hi")"),
          std::string(R"(back\slash)"), std::string("$HOME `x`"), std::string("100%"),
          std::string("%f"), std::string("it's"), std::string("#;<>|&*?()~=")}) {
        entry.SetCommand({path, argument, "Acme Widget", {}});
        entry.Register();
        EXPECT_TRUE(entry.IsRegistered()) << argument;
        EXPECT_EQ(launch(entry.fileName()), "") << argument;
        std::ifstream arguments(path + ".arguments");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arguments), {}), argument + "\n")
            << argument;
    }
    entry.Unregister();
    EXPECT_FALSE(entry.IsRegistered());
}

// What the reader accepts GLib reads alike: the same keys of the group, each
// with the same value. Where the two differ, the reader refuses.
TEST(GLibReading, TheStrictReaderReadsAsGLibDoesOrRefuses) {
    const std::string head = "[Desktop Entry]\n";
    for (const std::string& text : {
             head + "Exec=u\n",
             head + "Exec = u\n",
             head + "Exec\t=\t\tu\n",
             head + "Exec=u   \n",
             head + "Exec=\\s\\n\\t\\r\\\\ \\sx\n",
             head + "Exec=\"/opt/a b/u\" --background\nTryExec=/opt/a b/u\nHidden=true\n",
             head + "A-B-9=x\n# comment\n\n  \t\nC=\n",
             head + "Name=x\nName[de_DE.UTF-8@euro]=Pr\xC3\xBC"
                    "fer\nName[sr@latin]=y\n",
             "# before\n[Other]\nExec=v\n" + head + "Exec=u\n[Desktop Action a]\nExec=w\n",
             head + "Exec=a\\xb\n",
             head + "Exec=ab\\\n",
             head + "Exec=u\nExec=v\n",
             head + "Exec=u\n" + head + "Exec=v\n",
             head + " Exec=u\n",
             head + "Exec=u\r\n",
             head + "Exec=\xFF\n",
             "\xEF\xBB\xBF" + head + "Exec=u\n",
             "Exec=u\n" + head,
             head + "[Desktop Entry] \nExec=u\n",
             head + "Encoding=UTF-8\nExec=u\n",
             head + "Encoding=Legacy-Mixed\nExec=u\n",
             std::string("[\tDesktop Entry]\nExec=u\n"),
         }) {
        const std::optional<TDesktopEntryKeys> ours = ReadDesktopEntry(text);
        if (!ours)
            continue;
        GKeyFile* glib = g_key_file_new();
        ASSERT_TRUE(g_key_file_load_from_data(glib, text.data(), text.size(),
                                              G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
            << text;
        gsize count = 0;
        gchar** keys = g_key_file_get_keys(glib, "Desktop Entry", &count, nullptr);
        EXPECT_EQ(count, ours->size()) << text;
        for (const auto& [key, value] : *ours) {
            gchar* read = g_key_file_get_string(glib, "Desktop Entry", key.c_str(), nullptr);
            EXPECT_EQ(read ? std::string(read) : "(refused)", value) << text;
            g_free(read);
        }
        g_strfreev(keys);
        g_key_file_free(glib);
    }
}

} // namespace
