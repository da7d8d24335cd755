#pragma once

#include "check/CheckOutcome.h"
#include "check/HTTPFailure.h"
#include "convert/ShortDate.h"
#include "version/UpdateInfo.h"

// The check a start at log-in runs, of the address built into the program:
// the update check's (TUpdateCheck), or a test's.
class TBuiltInCheck {
public:
    // Shows the fields a window starts with and checks the built-in address,
    // exactly as "Check Version" checks it; a window, not shown, keeps its
    // fields, its log and its download button as the check left them.
    virtual TCheckOutcome CheckBuiltInAddress() = 0;
    // Why the last check's transfer ended without a whole response; None when
    // it got one, whatever it said.
    virtual THTTPFailure TransferFailure() const = 0;
    // The release the last check found.
    virtual const TUpdateInfo& FoundRelease() const = 0;
    // The user's short date format, in which the found release is shown.
    virtual TDateSettings DateFormat() const = 0;

protected:
    ~TBuiltInCheck() = default;
};
