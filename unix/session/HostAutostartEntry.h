#pragma once

#include "background/AutostartEntry.h"
#include "background/StartupRegistration.h"
#include "unix/session/ConfigFolder.h"

#include <optional>

// The XDG autostart entry of a program that embeds the library, for the user
// alone: $XDG_CONFIG_HOME/autostart/<program name>.background.desktop, named
// by the host's program as this program names its own. It is the host's when
// it starts the program its TryExec names with one argument or none, as the
// library writes it (AutostartEntryStateOfAny), whatever the command.
class HostAutostartEntry final : public TStartupRegistration {
public:
    HostAutostartEntry(const std::string& programName, std::string folder);

    std::string fileName() const { return folder_.pathOf(entryName_); }

    // Raises ERegistrationError for a command an entry cannot start, or a
    // program that is not there to start.
    void SetCommand(TAutostartCommand command);

    void Register() override;
    void Unregister() override;
    // Whether the entry is there, is the host's, is not turned off by the
    // desktop, and names a program that is there to start.
    bool IsRegistered() const override;

private:
    std::string entryName_;
    ConfigFolder folder_;
    std::optional<TAutostartCommand> command_;
};
