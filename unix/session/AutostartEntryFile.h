#pragma once

#include "background/StartupRegistration.h"
#include "unix/session/ConfigFolder.h"

// The XDG autostart entry that starts the program at log-in, for the user
// alone: $XDG_CONFIG_HOME/autostart/<app id>.desktop (AutostartEntryText).
class AutostartEntryFile final : public TStartupRegistration {
public:
    // `program`: the running program's absolute path.
    explicit AutostartEntryFile(std::string program);
    // In another folder: for tests.
    AutostartEntryFile(std::string program, std::string folder);

    std::string fileName() const;

    void Register() override;
    void Unregister() override;
    bool IsRegistered() const override;

private:
    std::string program_;
    ConfigFolder folder_;
};
