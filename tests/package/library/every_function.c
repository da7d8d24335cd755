/* A host built against the installed library as a host's own build finds it
 * (pkg-config, or CMake's find_package): it calls every function of
 * updatechecker.h with what needs neither a server nor a desktop, and says
 * on standard error where the library breaks the header's word.
 * every_function VERSION: VERSION is the library's. Exit status 0 when all
 * holds. Its configuration folder is the caller's XDG_CONFIG_HOME. */
#include <stdio.h>
#include <string.h>
#include <updatechecker.h>

/* A broken expectation adds to this count and the run goes on, so one run can report several; main
   turns the count into the exit status. */
static int failures = 0;

/* `what` is worded as the wrong behaviour, since it is printed only when `holds` is 0. */
static void expect(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "every_function: %s\n", what);
        ++failures;
    }
}

static void UC_CALL on_line(void* user_data, const char* line) {
    (void)user_data;
    (void)line;
}
/* The host owns the release a check hands to its callback, as it owns the one a synchronous check
   leaves in *release, so it is freed here. */
static void UC_CALL on_check(void* user_data, int status, uc_release* release) {
    (void)user_data;
    (void)status;
    uc_release_free(release);
}
static void UC_CALL on_progress(void* user_data, unsigned long long received,
                                unsigned long long total) {
    (void)user_data;
    (void)received;
    (void)total;
}
static void UC_CALL on_download(void* user_data, int status, char* kept_path) {
    (void)user_data;
    (void)status;
    /* The kept path is a string from the library and goes back through uc_string_free, not free. */
    uc_string_free(kept_path);
}

/* The first two configurations differ from a good one in a single field, so that field must be the
   reason for the refusal; the third is no configuration at all. */
static void bad_configurations(void) {
    uc_config config;
    uc_updater* updater = NULL;
    /* Zeroing also leaves size at 0, which is the first case. */
    memset(&config, 0, sizeof config);
    config.program_name = "Every Function";
    config.section = "Every Function";
    config.version = "3.2.0.0";
    config.info_url = "http://127.0.0.1:9/update.txt";

    /* A pointer that is not NULL, and is never followed, has to be there beforehand: starting from
       NULL, the second expectation would hold even if uc_create wrote nothing. */
    updater = (uc_updater*)&config;
    expect(uc_create(&config, &updater) == UC_BAD_ARGUMENT, "uc_create takes a size of 0");
    expect(updater == NULL, "uc_create leaves *updater set on a bad argument");
    config.size = sizeof config;
    config.version = "3.2";
    expect(uc_create(&config, &updater) == UC_BAD_ARGUMENT,
           "uc_create takes a version of two numbers");
    expect(uc_create(NULL, &updater) == UC_BAD_ARGUMENT, "uc_create takes no configuration");
}

/* Goes through an updater's life in order: create, use, free what it gave, destroy. The info_url
   is never fetched, because both checks below pass an address argument of their own. */
static void a_real_updater(void) {
    uc_config config;
    uc_updater* updater = NULL;
    char* skipped = NULL;
    uc_release* release = NULL;
    memset(&config, 0, sizeof config);
    config.size = sizeof config;
    config.program_name = "Every Function";
    config.section = "Every Function";
    config.version = "3.2.0.0";
    config.info_url = "http://127.0.0.1:9/update.txt";

    expect(uc_create(&config, &updater) == UC_OK && updater != NULL,
           "uc_create refuses a good configuration");
    /* Without an updater the calls below would repeat one failure many times; it has been counted
       already. */
    if (updater == NULL)
        return;
    expect(uc_set_log_callback(updater, on_line, NULL) == UC_OK, "uc_set_log_callback fails");
    /* No skipped version is an empty string, not NULL, and it still has to be freed. The NULL test
       comes before strcmp, which must not be given NULL. */
    expect(uc_skipped_version(updater, &skipped) == UC_OK && skipped != NULL &&
               strcmp(skipped, "") == 0,
           "a new program has a version skipped");
    uc_string_free(skipped);
    expect(uc_automatic_checks(updater) == 0, "a new program has automatic checks on");
    expect(uc_check_address_sync(updater, NULL, &release) == UC_BAD_ARGUMENT && release == NULL,
           "uc_check_address_sync takes no address");
    /* A check that fails before any transfer, on the updater's own thread. */
    expect(uc_check_address_sync(updater, "not an address", &release) == UC_FAILED,
           "uc_check_address_sync checks what is not an address");
    /* Unlike a bad argument, a failed check does hand over a release, with the reason in failure.
       Comparing size with sizeof shows that the library and this program agree on how large the
       struct is. */
    expect(release != NULL && release->size == sizeof *release && release->failure[0] != '\0',
           "a failed check's release does not say why");
    uc_release_free(release);
    uc_destroy(updater);
}

/* Gives NULL for the updater throughout. The asynchronous functions must refuse in their return
   value, so the callbacks passed here are not expected to run. */
static void no_updater(void) {
    /* Its own address serves as a value that is not NULL, so that the second expectation shows
       uc_check_sync cleared it. */
    uc_release* release = (uc_release*)&release;
    char* text = NULL;
    expect(uc_check_sync(NULL, &release) == UC_BAD_ARGUMENT, "uc_check_sync takes no updater");
    expect(release == NULL, "uc_check_sync leaves *release set on a bad argument");
    expect(uc_check_address_sync(NULL, "http://127.0.0.1:9/update.txt", &release) ==
               UC_BAD_ARGUMENT,
           "uc_check_address_sync takes no updater");
    expect(uc_download_sync(NULL, NULL, NULL, &text) == UC_BAD_ARGUMENT,
           "uc_download_sync takes no updater");
    expect(uc_set_log_callback(NULL, on_line, NULL) == UC_BAD_ARGUMENT,
           "uc_set_log_callback takes no updater");
    expect(uc_check_async(NULL, on_check, NULL) == UC_BAD_ARGUMENT,
           "uc_check_async takes no updater");
    expect(uc_check_address_async(NULL, "http://127.0.0.1:9/update.txt", on_check, NULL) ==
               UC_BAD_ARGUMENT,
           "uc_check_address_async takes no updater");
    expect(uc_download_async(NULL, NULL, NULL, on_progress, on_download, NULL) == UC_BAD_ARGUMENT,
           "uc_download_async takes no updater");
    expect(uc_skip_version(NULL, "") == UC_BAD_ARGUMENT, "uc_skip_version takes no updater");
    expect(uc_skipped_version(NULL, &text) == UC_BAD_ARGUMENT,
           "uc_skipped_version takes no updater");
    expect(uc_automatic_checks(NULL) == UC_BAD_ARGUMENT, "uc_automatic_checks takes no updater");
    expect(uc_set_automatic_checks(NULL, 0, NULL, NULL) == UC_BAD_ARGUMENT,
           "uc_set_automatic_checks takes no updater");
    expect(uc_background_check(NULL, 24) == UC_BAD_ARGUMENT,
           "uc_background_check takes no updater");
    /* These return nothing to compare. The test is that they come back at all: a crash on NULL
       would end the program before main reports. */
    uc_cancel(NULL);
    uc_destroy(NULL);
    uc_release_free(NULL);
    uc_string_free(NULL);
}

static void status_texts(void) {
    /* The bare -1 stands beside the named statuses because a number from outside them must get a
       text as well. */
    const int statuses[] = {UC_OK,           UC_FAILED,        UC_BAD_ARGUMENT,
                            UC_NOT_MATCHING, UC_CANCELLED,     UC_NOT_AUTHENTICATED,
                            UC_BUSY,         UC_NEWER_VERSION, -1};
    size_t i;
    for (i = 0; i < sizeof statuses / sizeof statuses[0]; ++i) {
        const char* text = uc_status_text(statuses[i]);
        expect(text != NULL && text[0] != '\0', "uc_status_text gives no text");
    }
    /* Both texts are held at once, so this would also fail if the function wrote its answers into
       one shared buffer. */
    expect(strcmp(uc_status_text(UC_NEWER_VERSION), uc_status_text(UC_NO_NEWER_VERSION)) != 0,
           "uc_status_text says the same of a newer version and of none");
}

int main(int argc, char** argv) {
    /* Status 2 is wrong use of this program, apart from 1 for a library that broke an expectation. */
    if (argc != 2) {
        fprintf(stderr, "usage: every_function VERSION\n");
        return 2;
    }
    bad_configurations();
    a_real_updater();
    no_updater();
    status_texts();
    /* The versions are compared as text, so the caller has to write its argument exactly as the
       library does. */
    expect(strcmp(uc_library_version(), argv[1]) == 0, "uc_library_version is not the library's");
    if (failures == 0)
        printf("every function of updatechecker.h keeps its word, in library %s\n",
               uc_library_version());
    return failures == 0 ? 0 : 1;
}
