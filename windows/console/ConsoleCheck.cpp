/*
 * Runs the update check without a window, being itself the log, date source, signature record and
 * wait that the check is given. Log lines gather in unwritten_ and go out together in WriteLog,
 * while failures are reported at once. The constructor's FormCreate and the destructor's
 * FormClosing enclose whatever Run does.
 */
#include "windows/console/ConsoleCheck.h"

#include "windows/ErrorText.h"
#include "windows/FailureReport.h"
#include "windows/ProgramFile.h"
#include "windows/StandardOutput.h"
#include "windows/Text.h"
#include "windows/net/WinHttpEngine.h"
#include "windows/net/WindowTimer.h"
#include "windows/net/WindowWake.h"
#include "windows/ui/RegionalDates.h"

#include <chrono>

ConsoleCheck::ConsoleCheck(const std::wstring& settingsKey)
    : signatures_(SignatureKeyUnder(settingsKey),
                  [this](HANDLE lock, DWORD milliseconds) {
                      // The wait for the record's lock goes through wait_, the same object that
                      // waits for transfers. wait_ is declared before signatures_, so it exists
                      // for as long as this can be called.
                      return wait_.WaitForObject(lock, std::chrono::milliseconds(milliseconds));
                  }),
      UpdateCheck({.Log = *this,
                   .Dates = *this,
                   .Signatures = *this,
                   .Wait = *this,
                   .NewEngine = &WinHttpEngine::New,
                   .NewTimer = &WindowTimer::New,
                   .NewWake = &WindowWake::New}) {
    const std::wstring executable = ProgramFile();
    UpdateCheck.FormCreate(BuiltInProgram(GetFileVersion(Narrow(executable))),
                           LastWritten(executable));
}

ConsoleCheck::~ConsoleCheck() {
    // Runs while all members still exist; UpdateCheck, declared last, is then destroyed first.
    UpdateCheck.FormClosing();
}

int ConsoleCheck::Run(const std::optional<std::string>& address) {
    return RunCommandLineCheck(UpdateCheck, *this, address);
}

void ConsoleCheck::Log(const std::string& line) {
    unwritten_ += line + "\n";
}

void ConsoleCheck::WriteLog() {
    // Once the log counts as lost nothing more is written. GetLastError is read directly after the
    // failed write, before another call can change it.
    if (!LogLost() && !WriteStandardText(STD_OUTPUT_HANDLE, unwritten_))
        LogNotWritten(ErrorWords(GetLastError()));
    // Cleared after a failure too, so that no line is written twice.
    unwritten_.clear();
}

TDateSettings ConsoleCheck::DateSettings() const {
    return UserDateSettings();
}

void ConsoleCheck::ReportFailure(const std::string& line) {
    WriteDiagnostic(line);
}

std::optional<std::int64_t> ConsoleCheck::NewestSignature(const std::string& record) const {
    return signatures_.newest(record);
}

void ConsoleCheck::AcceptSignature(const std::string& record, std::int64_t timestamp) {
    signatures_.accept(record, timestamp);
}

void ConsoleCheck::WaitForTransfer() {
    // Written before waiting, so that the lines so far can be read while the transfer runs.
    WriteLog();
    wait_.WaitForTransfer();
}

void ConsoleCheck::StopWaiting() {
    wait_.StopWaiting();
}
