#pragma once

#include "check/AcceptedSignatures.h"
#include "check/CheckLog.h"
#include "check/DateSource.h"
#include "library/Updater.h"

#include <functional>
#include <memory>
#include <string>

// The log, the date format and the record of signatures that an updater's
// check and download run with: the log's lines are kept for the release and
// given to the host's log callback as they come.
class TLibraryParts : public TCheckLog, public TDateSource, public TAcceptedSignatures {
public:
    explicit TLibraryParts(TUpdater& updater);

    void ClearLog() override {}
    void Log(const std::string& line) override;
    void ReportFailure(const std::string& line) override;
    TDateSettings DateSettings() const override { return dates_; }
    std::optional<std::int64_t> NewestSignature(const std::string& record) const override;
    void AcceptSignature(const std::string& record, std::int64_t timestamp) override;

    const std::string& Lines() const { return lines_; }
    // The first reason given for a failure.
    const std::string& Failure() const { return failure_; }

private:
    // Made when a check with keys first reads it: a host without keys never
    // touches its settings folder.
    TAcceptedSignatures& record() const;

    TUpdater& updater_;
    std::function<void(const std::string&)> hostLog_;
    TDateSettings dates_;
    mutable std::unique_ptr<TAcceptedSignatures> signatures_;
    std::string lines_;
    std::string failure_;
};
