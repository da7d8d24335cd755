/*
 * check.c: a console host of the library. It checks one program's section of
 * an update-information file, prints what it found and the check's log, and,
 * when a newer release is out and a folder is given, downloads it there.
 *
 *   check [--keys KEYS] [--download FOLDER] PROGRAM SECTION VERSION URL
 *
 * The exit status is the check's (0 no newer version, 100 a newer one, 1
 * failed, 2 a bad argument), or the download's when there was one (0
 * verified, 3 not matching, 5 not authenticated, 1 failed).
 *
 * Built with: cc -std=c99 check.c $(pkg-config --cflags --libs updatechecker)
 */
#include <stdio.h>
#include <string.h>
#include <updatechecker.h>

static void print_release(const uc_release* release) {
    printf("version: %s\n", release->version);
    printf("date: %s\n", release->date);
    printf("url: %s\n", release->url);
    printf("sha256: %s\n", release->sha256);
    printf("size: %llu\n", release->file_size);
    printf("signature verified: %s\n", release->signature_verified ? "yes" : "no");
    printf("failure: %s\n", release->failure);
    printf("log:\n%s", release->log);
}

/* Download lines come through the log callback: the release's log holds the
 * check's alone. */
static void UC_CALL print_line(void* user_data, const char* line) {
    (void)user_data;
    printf("  %s\n", line);
}

static int usage(void) {
    fprintf(stderr, "usage: check [--keys KEYS] [--download FOLDER] PROGRAM SECTION VERSION URL\n");
    return UC_BAD_ARGUMENT;
}

int main(int argc, char** argv) {
    const char* keys = NULL;
    const char* folder = NULL;
    int next = 1;
    for (; next + 1 < argc && strncmp(argv[next], "--", 2) == 0; next += 2) {
        if (strcmp(argv[next], "--keys") == 0)
            keys = argv[next + 1];
        else if (strcmp(argv[next], "--download") == 0)
            folder = argv[next + 1];
        else
            return usage();
    }
    if (argc - next != 4)
        return usage();

    uc_config config;
    memset(&config, 0, sizeof config);
    config.size = sizeof config;
    config.program_name = argv[next];
    config.section = argv[next + 1];
    config.version = argv[next + 2];
    config.info_url = argv[next + 3];
    config.public_keys = keys;

    uc_updater* updater = NULL;
    int status = uc_create(&config, &updater);
    if (status != UC_OK) {
        fprintf(stderr, "check: %s\n", uc_status_text(status));
        return status;
    }

    uc_release* release = NULL;
    status = uc_check_sync(updater, &release);
    printf("check: %d (%s)\n", status, uc_status_text(status));
    if (release)
        print_release(release);

    if (status == UC_NEWER_VERSION && folder) {
        char* kept = NULL;
        uc_set_log_callback(updater, print_line, NULL);
        printf("download log:\n");
        status = uc_download_sync(updater, release, folder, &kept);
        printf("download: %d (%s)\n", status, uc_status_text(status));
        if (kept)
            printf("kept: %s\n", kept);
        /* UC_NOT_AUTHENTICATED: the file is kept, and must not be run. */
        uc_string_free(kept);
    }

    uc_release_free(release);
    uc_destroy(updater);
    return status;
}
