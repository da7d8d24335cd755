// The yardstick of a start at log-in that is not due: a program that reads one
// setting from the same file, the same way, and ends.
#include "unix/session/SettingsFile.h"

int main() {
    return SettingsFile().LastBackgroundCheck() ? 0 : 1;
}
