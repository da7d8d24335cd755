#include "windows/ui/WindowProgram.h"

#include "windows/ProgramFile.h"
#include "windows/Text.h"

TWindowProgram OwnWindowProgram() {
    return {.Program = BuiltInProgram(GetFileVersion(Narrow(ProgramFile()))),
            .AutomaticChecksBox = true,
            .EndsTheLoop = true};
}
