#include "windows/background/BackgroundRun.h"

#include "windows/FailureReport.h"
#include "windows/Text.h"
#include "windows/ui/RegionalDates.h"

BackgroundRun::BackgroundRun(TForm1& form, TUserSettings& settings, NotificationIcon::Shell shell)
    : form_(form), icon_(std::move(shell)), check_(settings, *this, icon_, timer_) {}

bool BackgroundRun::Start(std::int64_t now) {
    return check_.Run(now);
}

TCheckOutcome BackgroundRun::CheckBuiltInAddress() {
    SetWindowTextW(form_.LabeledEdit5, Widen(form_.InfoFileURL).c_str());
    form_.Button1Click();
    return form_.LastOutcome();
}

THTTPFailure BackgroundRun::TransferFailure() const {
    return form_.NMHTTP1->Failure();
}

const TUpdateInfo& BackgroundRun::FoundRelease() const {
    return form_.NewInfo;
}

TDateSettings BackgroundRun::DateSettings() const {
    return UserDateSettings();
}

void BackgroundRun::ShowWindow() {
    form_.Show();
}

void BackgroundRun::EndProgram() {
    PostQuitMessage(0);
}

void BackgroundRun::Explain(const std::string& line) {
    WriteDiagnostic(line);
}
