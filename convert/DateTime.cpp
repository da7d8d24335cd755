/*
 * Converts between calendar dates and day counts with the calendar types of std::chrono, and reads
 * the system clock.
 */
#include "convert/DateTime.h"

#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = year{1899} / December / 30;

} // namespace

bool IsValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    // The month's last day comes from the calendar, leap years included: 29 February passes for
    // 2000 but not for 1900.
    const year_month_day_last last{year{y} / month{static_cast<unsigned>(m)} / std::chrono::last};
    return static_cast<unsigned>(d) <= static_cast<unsigned>(last.day());
}

TDateTime EncodeDate(int y, int m, int d) {
    const sys_days date = year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
    // 1 January 1900 gives 2.
    return static_cast<TDateTime>((date - kEpoch).count());
}

TCalendarDate DecodeDate(TDateTime value) {
    // trunc drops the fraction towards zero, also before the epoch: -1.25 is day -1, 29 December
    // 1899.
    const year_month_day date{kEpoch + days{static_cast<long long>(std::trunc(value))}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::int64_t SecondsSinceEpoch() {
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
