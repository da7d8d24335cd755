// An entry of the autostart folder: reading it strictly never reads it
// otherwise than GLib, which GNOME, Cinnamon and MATE start entries with:
// what the reader accepts, GLib reads with the same keys of the group and the
// same values; and the program's own entry, or a host's, is told apart from
// any other only by what the reader read.
#include "background/AutostartEntry.h"
#include "background/DesktopEntry.h"

#include <cstdint>
#include <cstdlib>
#include <glib.h>
#include <string>
#include <string_view>

namespace {

void require(bool promise) {
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<TDesktopEntryKeys> keys = ReadDesktopEntry(text);
    const TAutostartEntryState state =
        AutostartEntryStateOf(text, "/usr/bin/update-checker", "GNOME");
    require(keys || state == TAutostartEntryState::Foreign);
    // A host's entry, whatever its argument, is one the reader read, naming
    // an absolute path.
    std::string program;
    const TAutostartEntryState host = AutostartEntryStateOfAny(text, "GNOME", program);
    require(host == TAutostartEntryState::Foreign || (keys && program.front() == '/'));
    if (!keys)
        return 0;
    GKeyFile* glib = g_key_file_new();
    require(g_key_file_load_from_data(glib, text.data(), text.size(), G_KEY_FILE_KEEP_TRANSLATIONS,
                                      nullptr));
    gsize count = 0;
    g_strfreev(g_key_file_get_keys(glib, "Desktop Entry", &count, nullptr));
    require(count == keys->size());
    for (const auto& [key, value] : *keys) {
        // A list's \; GLib reads as a list's, not as a string's.
        if (value.find("\\;") != std::string::npos)
            continue;
        gchar* read = g_key_file_get_string(glib, "Desktop Entry", key.c_str(), nullptr);
        require(read && value == read);
        g_free(read);
    }
    g_key_file_free(glib);
    return 0;
}
