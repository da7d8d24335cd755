#include "unix/ui/WindowProgram.h"

#include "check/BuildSettings.h"
#include "unix/session/ConfigFolder.h"
#include "unix/version/RunningProgram.h"

TWindowProgram OwnWindowProgram() {
    return {.Program = BuiltInProgram(GetFileVersion(kRunningProgram)),
            .ConfigFolder = ConfigFolder::ProgramFolder(BuildSettings::kName),
            .AutomaticChecksBox = true};
}
