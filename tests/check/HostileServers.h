#pragma once

#include "tests/check/Scenario.h"

#include <vector>

// Servers that misbehave, or behave in a way a check must get right. The check
// runs with a stall limit of 1 s and 3 s for the whole transfer, trusting the
// test authority, with dates written dd/MM/yyyy.
const std::vector<CheckCase>& HostileCases();
