#pragma once

#include "check/DownloadFile.h"
#include "check/HTTPFailure.h"

#include <string>
#include <variant>

// A final response whose status is not a success.
struct THTTPStatus {
    long Code = 0;
};

// Why a download failed: its transfer, the server's answer, or its file.
using TDownloadFailure = std::variant<THTTPFailure, THTTPStatus, TFileFailure>;

// Why, in words a user understands: "the server answered with an error
// (status 404)", ...
std::string FailureWords(const TDownloadFailure& failure);

// The log's line that says why, in words a user understands: "Reason: ...".
std::string ReasonLine(const TDownloadFailure& failure);
