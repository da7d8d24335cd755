#pragma once

#include "convert/ShortDate.h"
#include "version/UpdateInfo.h"

#include <string>

// What the program tells the user when a background check finds a newer
// version, on every desktop.
struct TNotification {
    // The program's title.
    std::string Title;
    // "Version 2.1.0.15 is available", then, on a line of its own, the
    // release's date in the user's short date format. UTF-8, apart from what
    // the file brings, which is as the file has it.
    std::string Text;
};

// The actions a notification offers; the notification area's menu on Windows
// adds "Close".
inline constexpr char kShowAction[] = "Show";
inline constexpr char kSkipAction[] = "Skip This Version";
inline constexpr char kCloseAction[] = "Close";

TNotification NewVersionNotification(const TUpdateInfo& release, const TDateSettings& dates);
