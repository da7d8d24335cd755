#pragma once

#include "convert/ShortDate.h"
#include "version/UpdateInfo.h"

#include <cstddef>
#include <string>

// What the program tells the user when a background check finds a newer
// version, on every desktop.
struct TNotification {
    // The program's title.
    std::string Title;
    // "Version 2.1.0.15 is available", then, each on a line of its own, the
    // release's date in the user's short date format and the first line of the
    // release notes, when there are any, cut to kNotificationNotesLength. UTF-8.
    std::string Text;
};

// The most of the notes' first line a notification shows, in characters: the
// smallest of the desktops' notifications, a Windows balloon, holds 255 in all.
inline constexpr std::size_t kNotificationNotesLength = 120;

// The actions a notification offers; the notification area's menu on Windows
// adds "Close".
inline constexpr char kShowAction[] = "Show";
inline constexpr char kSkipAction[] = "Skip This Version";
inline constexpr char kCloseAction[] = "Close";

TNotification NewVersionNotification(const TUpdateInfo& release, const TDateSettings& dates);
