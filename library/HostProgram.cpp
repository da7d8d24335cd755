/*
 * Copies the host's settings, field by field, into the form the check takes, and checks none of
 * them.
 */
#include "library/HostProgram.h"

TCheckedProgram HostProgram(const TUpdaterConfig& config) {
    return {.Title = config.ProgramName,
            .Section = config.Section,
            .Version = config.Version,
            .InfoFileUrl = config.InfoUrl,
            .PublicKeys = config.PublicKeys,
            .SignatureMaxAgeDays = config.SignatureMaxAgeDays};
}
