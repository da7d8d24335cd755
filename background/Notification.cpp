#include "background/Notification.h"

#include "check/BuildSettings.h"

TNotification NewVersionNotification(const TUpdateInfo& release, const TDateSettings& dates) {
    return {BuildSettings::kTitle, "Version " + VersionToStr(release.Version) +
                                       " is available\nReleased " + DateToStr(release.Date, dates)};
}
