/*
 * Gathers the build settings and the caller's version into one TCheckedProgram. The built-in key
 * list has to parse, because its value is taken without a test.
 */
#include "check/CheckedProgram.h"

#include "check/BuildSettings.h"

TCheckedProgram BuiltInProgram(const TFileVersion& version) {
    return {.Title = std::string(BuildSettings::kTitle) + " - " + BuildSettings::kSiteName,
            .Section = BuildSettings::kSectionName,
            .Version = version,
            .InfoFileUrl = BuildSettings::kInfoFileUrl,
            // The build checked each key when it was configured.
            .PublicKeys = ParsePublicKeys(BuildSettings::kPublicKeys).value(),
            .SignatureMaxAgeDays = BuildSettings::kSignatureMaxAgeDays};
}
