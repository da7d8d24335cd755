#pragma once

#include <cstdint>

// A date and time as days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

struct TCalendarDate {
    int year;
    int month;
    int day;
};

bool IsValidDate(int year, int month, int day);

// Expects a valid date (years 1 to 9999).
TDateTime EncodeDate(int year, int month, int day);

// The calendar date of a value's whole days; the time of day is dropped.
TCalendarDate DecodeDate(TDateTime value);

// The system clock, in whole seconds since 1970.
std::int64_t SecondsSinceEpoch();
