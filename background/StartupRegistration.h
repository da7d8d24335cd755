#pragma once

#include <stdexcept>

// Raised, saying why, when the registration cannot be made or removed.
class ERegistrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop's own way of starting the program at log-in, for the user alone,
// with kBackgroundOption; each desktop implements it. On Linux an autostart
// entry ($XDG_CONFIG_HOME/autostart/<app id>.background.desktop), on Windows a
// value under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
class TStartupRegistration {
public:
    // Registers the running program, by its absolute path, in place of any
    // registration there is. Raises ERegistrationError.
    virtual void Register() = 0;
    // Removes the registration; none is no error. Raises ERegistrationError.
    virtual void Unregister() = 0;
    virtual bool IsRegistered() const = 0;

protected:
    ~TStartupRegistration() = default;
};
