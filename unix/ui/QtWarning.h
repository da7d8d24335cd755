#pragma once

#include <string>

// A warning of the window or --check, through Qt's messages as their others go.
void QtWarning(const std::string& line);
