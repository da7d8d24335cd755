#include "unix/console/ConsoleCheck.h"

#include "unix/net/CurlEngine.h"
#include "unix/net/EventLoopSockets.h"
#include "unix/net/EventLoopTimer.h"
#include "unix/net/EventLoopWake.h"
#include "unix/ui/RegionalDates.h"
#include "unix/version/RunningProgram.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

ConsoleCheck::ConsoleCheck(std::FILE* output, std::FILE* errors, const TEngineMaker& newEngine)
    : output_(output), errors_(errors), UpdateCheck({.Log = *this,
                                                     .Dates = *this,
                                                     .Signatures = *this,
                                                     .Wait = wait_,
                                                     .NewEngine = newEngine,
                                                     .NewTimer = &EventLoopTimer::New,
                                                     .NewWake = &EventLoopWake::New}) {
    UpdateCheck.FormCreate(BuiltInProgram(GetFileVersion(kRunningProgram)),
                           ToDateTime(QFileInfo(kRunningProgram).lastModified()));
}

ConsoleCheck::~ConsoleCheck() {
    UpdateCheck.FormClosing();
}

std::unique_ptr<THTTPEngine> ConsoleCheck::DesktopEngine() {
    return std::make_unique<CurlEngine>(EventLoopSockets());
}

int ConsoleCheck::Run(const std::optional<std::string>& address) {
    return RunCommandLineCheck(UpdateCheck, *this, address);
}

void ConsoleCheck::Log(const std::string& line) {
    // The lines as the file has them, as the window shows them; each written
    // whole, so that a reader of a pipe sees a check's progress.
    if (LogLost())
        return;
    std::fwrite(line.data(), 1, line.size(), output_);
    std::fputc('\n', output_);
    if (std::fflush(output_) != 0 || std::ferror(output_))
        LogNotWritten(std::strerror(errno));
}

TDateSettings ConsoleCheck::DateSettings() const {
    return UserDateSettings();
}

void ConsoleCheck::ReportFailure(const std::string& line) {
    std::fprintf(errors_, "%s\n", line.c_str());
}

std::optional<std::int64_t> ConsoleCheck::NewestSignature(const std::string& record) const {
    return signatures_.NewestSignature(record);
}

void ConsoleCheck::AcceptSignature(const std::string& record, std::int64_t timestamp) {
    signatures_.AcceptSignature(record, timestamp);
}
