#pragma once

#include "check/CheckedProgram.h"
#include "library/UpdaterConfig.h"

// The host's program as the check and the window take it: titled with the
// program's name.
TCheckedProgram HostProgram(const TUpdaterConfig& config);
