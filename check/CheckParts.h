#pragma once

#include "check/AcceptedSignatures.h"
#include "check/CheckLog.h"
#include "check/DateSource.h"
#include "check/DownloadView.h"
#include "check/HTTPEngine.h"
#include "check/ReleaseView.h"
#include "check/Timer.h"
#include "check/TransferWait.h"
#include "check/Wake.h"

#include <functional>
#include <memory>

using TEngineMaker = std::function<std::unique_ptr<THTTPEngine>()>;
using TTimerMaker = std::function<std::unique_ptr<TTimer>()>;

// What a desktop gives the update check to run in. A window gives its views;
// a check without one (--check) gives none, and has no fields to fill and
// nothing to download or open. The check and the download each make an
// engine and timers of their own, so that one may run while the other does;
// the download's file thread reaches the event loop through wakes.
struct TCheckParts {
    TCheckLog& Log;
    const TDateSource& Dates;
    TAcceptedSignatures& Signatures;
    // The event loop a check waits in.
    TTransferWait& Wait;
    TEngineMaker NewEngine;
    TTimerMaker NewTimer;
    TWakeMaker NewWake;
    TReleaseView* Release = nullptr;
    TDownloadView* Download = nullptr;
};
