/*
 * Ties the background check to the real window, icon, timer and message loop, by answering the
 * check's calls through TBackgroundWindow.
 */
#include "windows/background/BackgroundRun.h"

#include "windows/FailureReport.h"

// check_ is declared last, so the icon and timer it is given exist before it and outlive it.
BackgroundRun::BackgroundRun(TForm1& form, TUserSettings& settings, NotificationIcon::Shell shell)
    : form_(form), icon_(std::move(shell)), check_(settings, form, *this, icon_, timer_) {}

bool BackgroundRun::Start(std::int64_t now) {
    return check_.Run(now);
}

void BackgroundRun::ShowWindow() {
    form_.Show();
}

void BackgroundRun::EndProgram() {
    // Ends the message loop, whose result, the 0 given here, becomes the exit status.
    PostQuitMessage(0);
}

void BackgroundRun::Explain(const std::string& line) {
    WriteDiagnostic(line);
}
