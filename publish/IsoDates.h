#pragma once

#include "convert/ShortDate.h"

#include <string_view>

// Dates as a publisher writes them for readers in every region: yyyy-MM-dd,
// which every regional format reads alike.

// The settings that read and write that form alone.
TDateSettings IsoDates();

// Whether the text has that form: four, two and two ASCII digits between
// hyphens. Whether the day exists is StrToDate's to say.
bool IsWrittenIso(std::string_view text);
