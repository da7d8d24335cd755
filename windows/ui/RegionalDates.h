#pragma once

#include "convert/ShortDate.h"

// The user's short date format, as Windows' regional settings give it
// (LOCALE_SSHORTDATE), with this year for dates written without one. A format
// the conversions cannot read (one with a month name or an era) gives way to
// yyyy-MM-dd.
TDateSettings UserDateSettings();
