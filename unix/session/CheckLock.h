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

    // The file is made when missing, never through a link; a name that holds
    // anything but a file raises, as a folder that is missing or cannot be
    // written does.
    bool Take() override;

private:
    static constexpr char kFileName[] = "background.lock";

    std::string path_;
    int fd_ = -1;
};
