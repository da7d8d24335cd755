#pragma once

#include "background/AutostartEntry.h"
#include "background/StartupRegistration.h"
#include "unix/session/ConfigFolder.h"

// The XDG autostart entry that starts the program at log-in, for the user
// alone: $XDG_CONFIG_HOME/autostart/<app id>.background.desktop
// (AutostartEntryText). The name is the program's own: <app id>.desktop is the
// menu entry's, and the user's own copy of that may stand in the autostart
// folder under it (GNOME Tweaks puts one there), which the program leaves
// alone. Earlier versions of the program wrote their entry under that name: an
// entry there that is a file exactly as the program writes it for its present
// path (the same Exec and TryExec) is the program's, and goes when the box is
// ticked or unticked.
class AutostartEntryFile final : public TStartupRegistration {
public:
    // `program`: the running program's absolute path.
    explicit AutostartEntryFile(std::string program);
    // In another folder: for tests.
    AutostartEntryFile(std::string program, std::string folder);

    std::string fileName() const;

    void Register() override;
    void Unregister() override;
    // Whether an entry of the program's starts it, from where it now is: not
    // turned off by the desktop, nor a link that leads nowhere.
    bool IsRegistered() const override;

private:
    TAutostartEntryState stateOf(const std::string& name) const;
    // The entry an earlier version wrote, when it is there and the program's.
    bool holdsEarlierEntry() const;
    void removeEarlierEntry();

    std::string program_;
    ConfigFolder folder_;
};
