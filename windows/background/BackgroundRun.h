#pragma once

#include "background/BackgroundCheck.h"
#include "windows/net/WindowTimer.h"
#include "windows/notify/NotificationIcon.h"
#include "windows/ui/Unit1.h"

#include <cstdint>

// A start at log-on whose check is due: the update check in the program's
// window, not shown, then the program's icon in the notification area with its
// balloon when the check found news, or silence. The program's message loop
// then runs until the user answers, the wait ends, or, after "Show", the
// window closes.
class BackgroundRun : private TBackgroundWindow {
public:
    BackgroundRun(TForm1& form, TUserSettings& settings,
                  NotificationIcon::Shell shell = NotificationIcon::SystemShell());

    // Runs the check, started at `now`; true when the program goes on in its
    // message loop, false when it ends now, silent, with exit status 0.
    bool Start(std::int64_t now);

    const NotificationIcon& Icon() const { return icon_; }

private:
    void ShowWindow() override;
    void EndProgram() override;
    void Explain(const std::string& line) override;

    TForm1& form_;
    NotificationIcon icon_;
    WindowTimer timer_;
    TBackgroundCheck check_;
};
