#include "library/UpdaterDesktop.h"
#include "unix/locale/LocaleDates.h"

#include <ctime>

TDateSettings UpdaterDesktop::UserDateSettings() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {LocaleShortDate(DateLocaleName()), local.tm_year + 1900};
}
