#pragma once

#include "tests/check/Scenario.h"

#include <vector>

// What a check logs for each outcome the program's failure table names, and a
// few more, through the desktop's own window: a refused connection, a host
// name that cannot be resolved, an error status, a file without the section,
// a bad version or date, release notes read and refused, and the files the
// tests' nginx serves. Dates are written dd/MM/yyyy, so the window runs under
// British regional settings; its stall limit is 1 s.
const std::vector<CheckCase>& FailureCases();
