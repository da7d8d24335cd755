#pragma once

#include "tests/check/Scenario.h"

#include <string>
#include <vector>

// Whether the lines that a failed check of the row wrote for whoever reads
// the program's output say why it failed, as every desktop must: one line,
// "The update check failed: " and a reason; for the rows of the failure and
// hostile tables whose reason the core words, the same on every desktop,
// that reason.
bool SaysWhyTheRowFailed(const CheckCase& row, const std::vector<std::string>& lines);
