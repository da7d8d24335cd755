#include "background/Notification.h"

#include "check/BuildSettings.h"
#include "convert/Utf8.h"

#include <algorithm>

namespace {

// The line without the blanks before it, cut where a character ends and
// marked with an ellipsis when it is longer than the notification shows.
std::string shownLine(const std::string& line) {
    const std::size_t first = std::min(line.find_first_not_of(" \t"), line.size());
    const std::u32string text = DecodeUtf8(line.substr(first)).value_or(std::u32string());
    if (text.size() <= kNotificationNotesLength)
        return EncodeUtf8(text);
    return EncodeUtf8(text.substr(0, kNotificationNotesLength - 1)) + "\u2026";
}

} // namespace

TNotification NewVersionNotification(const TUpdateInfo& release, const TDateSettings& dates) {
    std::string text = "Version " + VersionToStr(release.Version) + " is available\nReleased " +
                       DateToStr(release.Date, dates);
    if (const std::string notes = release.NotesFirstLine(); !notes.empty())
        text.append("\n").append(shownLine(notes));
    return {BuildSettings::kTitle, text};
}
