/*
 * check.c: a console program that checks for a newer release of a program
 * with updatechecker.dll and, given a folder, downloads it there.
 *
 *   check NAME SECTION VERSION INFO-URL [KEYS [FOLDER]]
 *
 * NAME names the program (where its record of signatures is kept), SECTION
 * its section of the update-information file at INFO-URL, VERSION the running
 * version (four numbers). KEYS holds the publisher's minisign public keys,
 * separated by blanks ("" for none). With FOLDER, a newer release is
 * downloaded into it, and kept only when it matches its hash and size.
 *
 * The exit status is the check's (0: no newer version, 100: a newer version,
 * 1: the check failed, 2: a bad argument), or the download's when there is
 * one (0: verified, 3: not matching, 5: not authenticated, 1: failed).
 */
#include "updatechecker.h"

#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

/* The library takes UTF-8; Windows gives the command line in UTF-16. */
static char* utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* converted = size > 0 ? malloc((size_t)size) : NULL;
    if (converted)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, converted, size, NULL, NULL);
    return converted;
}

static void print_release(const uc_release* release) {
    printf("version: %s\n", release->version);
    printf("date: %s\n", release->date);
    printf("url: %s\n", release->url);
    printf("sha256: %s\n", release->sha256);
    printf("size: %llu\n", release->file_size);
    printf("signature: %s\n", release->signature_verified ? "verified" : "none verified");
    if (release->failure[0])
        printf("failure: %s\n", release->failure);
    printf("log:\n%s", release->log);
}

/* Checks, and downloads a newer release into the folder when one is given:
 * the exit status. */
static int check(char** arguments) {
    uc_config config = {0};
    uc_updater* updater = NULL;
    uc_release* release = NULL;
    int status;

    config.size = sizeof config;
    config.program_name = arguments[0];
    config.section = arguments[1];
    config.version = arguments[2];
    config.info_url = arguments[3];
    config.public_keys = arguments[4];
    status = uc_create(&config, &updater);
    if (status != UC_OK) {
        printf("check: %d (%s)\n", status, uc_status_text(status));
        return status;
    }

    status = uc_check_sync(updater, &release);
    printf("check: %d (%s)\n", status, uc_status_text(status));
    if (release)
        print_release(release);

    if (status == UC_NEWER_VERSION && arguments[5]) {
        char* kept = NULL;
        status = uc_download_sync(updater, release, arguments[5], &kept);
        printf("download: %d (%s)\n", status, uc_status_text(status));
        if (kept)
            printf("kept: %s\n", kept);
        uc_string_free(kept);
    }

    uc_release_free(release);
    uc_destroy(updater);
    return status;
}

int wmain(int argc, wchar_t** argv) {
    char* arguments[6] = {NULL};
    int status = UC_FAILED;
    int i;

    if (argc < 5 || argc > 7) {
        fprintf(stderr, "usage: check NAME SECTION VERSION INFO-URL [KEYS [FOLDER]]\n");
        return UC_BAD_ARGUMENT;
    }
    for (i = 1; i < argc; ++i)
        if (!(arguments[i - 1] = utf8(argv[i])))
            break;
    /* What the library writes is UTF-8: a console shows it as such. */
    SetConsoleOutputCP(CP_UTF8);
    if (i == argc)
        status = check(arguments);
    else
        fprintf(stderr, "check: out of memory\n");
    for (i = 0; i < 6; ++i)
        free(arguments[i]);
    return status;
}
