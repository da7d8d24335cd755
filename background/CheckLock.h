#pragma once

// The lock a start at log-in takes before it reads whether a check is due and
// holds until the program ends, which each desktop implements: on Linux a
// lock on a file of the program's configuration folder, on Windows a named
// mutex of the user's session. Copies of the program started together (two
// autostart entries, a desktop that starts its entries twice) thus make one
// check and show one notification; a copy that finds the lock held ends.
class TCheckLock {
public:
    // True when this copy now holds the lock, until the object goes or the
    // program ends, however it ends; false when another copy holds it. Raises
    // ESettingsError, saying why, when the lock cannot be had at all.
    virtual bool Take() = 0;

protected:
    ~TCheckLock() = default;
};
