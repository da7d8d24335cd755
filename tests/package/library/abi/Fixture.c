/* A stand-in for the library in the ABI check's own test: a few functions of
 * updatechecker.h, enough to reach each of its structs, built against a copy
 * of the header that a case has changed. FIXTURE_ADDED adds a function;
 * FIXTURE_DROPPED leaves one out. */
#include "updatechecker.h"

#include <stdlib.h>

int uc_create(const uc_config* config, uc_updater** updater) {
    (void)config;
    *updater = NULL;
    return UC_BAD_ARGUMENT;
}

int uc_check_sync(uc_updater* updater, uc_release** release) {
    (void)updater;
    *release = calloc(1, sizeof **release);
    return UC_FAILED;
}

#ifndef FIXTURE_DROPPED
void uc_release_free(uc_release* release) {
    free(release);
}
#endif

#ifdef FIXTURE_ADDED
UC_API int UC_CALL uc_fixture_added(int value);
int uc_fixture_added(int value) {
    return value;
}
#endif
