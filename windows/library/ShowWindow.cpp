// uc_show_window: the program's window, from the library's own resources, for
// a host's program.
#include "library/HostProgram.h"
#include "library/UpdaterConfig.h"
#include "library/updatechecker.h"
#include "windows/session/SettingsRegistry.h"
#include "windows/ui/Unit1.h"

#include <optional>

// Shows the window modally for a host and turns each outcome into a status code. The configuration
// and owner are checked before the window is built, and the host's limits are applied before it is
// shown. Everything runs inside the try, since no C++ exception may pass into a C caller.
extern "C" UC_API int UC_CALL uc_show_window(const uc_config* config, void* parent) {
    try {
        const std::optional<TUpdaterConfig> read = ReadUpdaterConfig(config);
        const auto owner = static_cast<HWND>(parent);
        // A null owner is allowed; any other must be an existing window.
        if (!read || (owner && !IsWindow(owner)))
            return UC_BAD_ARGUMENT;
        TRegistryKeys keys;
        keys.Settings = SettingsRegistry::SettingsKeyOf(read->ProgramName);
        TForm1 form(TForm1::ShellOpener(), keys, {.Program = HostProgram(*read)}, owner);
        read->ApplyLimits(form.NMHTTP1->TimeOut, true);
        read->ApplyLimits(form.DownloadTimeOut, false);
        form.ShowModal();
        return UC_OK;
    } catch (...) {
        return UC_FAILED;
    }
}
