#pragma once

#include <string>

// The window's fields of this program and of the release a check found.
class TReleaseView {
public:
    // The fields a window starts with: this program's version and the date
    // its executable was written, in the user's short date format, and the
    // address of the update-information file.
    virtual void ShowProgram(const std::string& version, const std::string& date,
                             const std::string& infoFileAddress) = 0;
    // The address in the field of the update-information file, in UTF-8.
    virtual std::string InfoFileAddress() const = 0;
    // Fills the fields of the release found. The address is UTF-8 without a
    // control character: the download's view gives it back as it is until the
    // user changes it.
    virtual void ShowNewRelease(const std::string& version, const std::string& url,
                                const std::string& date) = 0;
    // While a check runs, "Check Version" cannot start another.
    virtual void SetCheckRunning(bool running) = 0;

protected:
    ~TReleaseView() = default;
};
