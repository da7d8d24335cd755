/*
 * Fills in the default window's description, reading the version from the executable afresh at
 * each call.
 */
#include "unix/ui/WindowProgram.h"

#include "check/BuildSettings.h"
#include "unix/version/RunningProgram.h"

TWindowProgram OwnWindowProgram() {
    return {.Program = BuiltInProgram(GetFileVersion(kRunningProgram)),
            .Name = BuildSettings::kName,
            .AutomaticChecksBox = true};
}
