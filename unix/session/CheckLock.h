#pragma once

#include "background/CheckLock.h"

#include <string>

// The lock of the automatic check: flock on background.lock in the program's
// folder of the user's configuration, beside settings.conf. The system lets
// it go when the program ends, however it ends; the descriptor is not passed
// to programs this one starts, which would hold it on.
class CheckLock final : public TCheckLock {
public:
    CheckLock();
    // In another folder: for tests.
    explicit CheckLock(std::string folder);
    ~CheckLock();
    CheckLock(const CheckLock&) = delete;
    CheckLock& operator=(const CheckLock&) = delete;

    // The file is made when nothing stands under its name, and a link to a
    // file (as a dotfiles manager makes) is locked through; a name that holds
    // anything else, a link that leads nowhere among them, raises, as a folder
    // that is missing or cannot be written does.
    bool Take() override;

private:
    // The lock's file, opened for reading, or raises.
    int open() const;
    // Raises, saying what failed and the system's reason.
    [[noreturn]] void fail(const std::string& what) const;

    static constexpr char kFileName[] = "background.lock";

    std::string path_;
    int fd_ = -1;
};
