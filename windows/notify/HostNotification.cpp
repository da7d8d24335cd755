#include "background/HostSession.h"

// The program's notification on Windows is its icon in the notification area
// (NotificationIcon), which lives as long as the program waits for the user's
// answer, and a host's check returns at once: the host shows what it will.
std::optional<std::string> HostSession::Notify(const std::string&, const TNotification&) {
    return "The library shows no notification on Windows: the host tells the user of the newer "
           "version";
}
