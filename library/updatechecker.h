/*
 * updatechecker.h: update checks for any program, from C and from any
 * language that calls C (ctypes, P/Invoke, cgo, Delphi).
 *
 * The library checks a program's section of an update-information file,
 * believes only what the publisher's keys signed when it has keys, and
 * downloads the release into a folder, keeping it only when its size and
 * SHA-256 hash match. Its rules and its log lines are those of the program
 * Update Checker, from the same code.
 *
 * Conventions
 * - Every name is prefixed uc_ (UC_ for macros). Handles are opaque.
 * - Text, both ways, is UTF-8 and ends with a zero byte. Text that is not
 *   UTF-8 is a bad argument. The one exception is a path on Linux (a folder
 *   to download into, a kept file's path), which is the file system's bytes
 *   as the desktop names them, UTF-8 or not.
 * - A struct the host fills begins with its size: set it to sizeof the struct
 *   as this header declares it. A later version adds fields only at the end
 *   and reads only the fields a host's size covers; a size smaller than the
 *   first version's struct is a bad argument.
 * - What the library allocates, the library frees: a release with
 *   uc_release_free, a string with uc_string_free. Nothing the host passes is
 *   kept after the call returns: the library copies what it needs.
 * - No C++ exception leaves a function. A NULL pointer where a handle, a
 *   struct or an out-parameter is required gives UC_BAD_ARGUMENT (or, for a
 *   function that returns nothing, does nothing).
 *
 * Threads
 * - Each updater has a thread of its own, made by uc_create and ended by
 *   uc_destroy, on which its checks and downloads run one after another, in
 *   the order they were asked for. Every callback of an updater comes on that
 *   thread, never on the caller's, and never from within the call that asked
 *   for it. A host with an event loop (a window) hands the callback's payload
 *   on to its own thread.
 * - The functions of an updater may be called from any thread. The _sync forms
 *   wait for their result, and need no event loop: a console host can use them
 *   alone. Called from within one of the updater's own callbacks, where they
 *   would wait for themselves, they return UC_BUSY at once.
 * - uc_destroy cancels what runs, waits for it to end, and returns only when
 *   no callback of that updater runs or will run. Called from within one of
 *   that updater's callbacks, it does nothing. No other call may use the
 *   updater once uc_destroy is called: the host ends its own uses first.
 * - A log line the server's bytes make that are not UTF-8 has U+FFFD in their
 *   place.
 * - There is no global state: updaters for several programs work side by side
 *   in one process, each with its own settings and its own record of
 *   signatures.
 */
#ifndef UPDATECHECKER_H
#define UPDATECHECKER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(UPDATECHECKER_BUILDING)
#define UC_API __declspec(dllexport)
#else
#define UC_API __declspec(dllimport)
#endif
#define UC_CALL __cdecl
#elif defined(UPDATECHECKER_BUILDING)
#define UC_API __attribute__((visibility("default")))
#define UC_CALL
#else
#define UC_API
#define UC_CALL
#endif

/* The version of this header; uc_library_version gives the library's. */
#define UC_VERSION_MAJOR 1
#define UC_VERSION_MINOR 0

/* Statuses. A check returns 0, 100, 1, 2 (and UC_BUSY, UC_CANCELLED); a
 * download 0, 3, 5, 1, 4 (and 2, UC_BUSY). */
#define UC_NO_NEWER_VERSION 0 /* check: the newest release is not newer */
#define UC_OK 0               /* download: verified and authenticated; other calls: done */
#define UC_FAILED 1           /* the log says why */
#define UC_BAD_ARGUMENT 2     /* a version, an address, a key, a struct or a handle */
#define UC_NOT_MATCHING 3     /* the file does not match its hash or size: nothing kept */
#define UC_CANCELLED 4        /* uc_cancel ended it */
#define UC_NOT_AUTHENTICATED                                                                       \
    5                        /* the file matches, but nothing vouched for its hash:                \
                                kept, and it must not be run */
#define UC_BUSY 6            /* a _sync call from within the updater's own callback */
#define UC_NEWER_VERSION 100 /* check: the newest release is newer */

typedef struct uc_updater uc_updater;

typedef struct uc_config {
    size_t size;              /* sizeof(uc_config) */
    const char* program_name; /* titles, notifications, where the settings and the record live:
                                 1 to 64 bytes, no control character, no '/' or '\\',
                                 not "." or ".." */
    const char* section;      /* the program's section in the update-information file */
    const char* version;      /* the running version, four numbers such as "3.2.0.0" */
    const char* info_url;     /* the update-information file: an http or https address */
    const char* public_keys;  /* minisign public keys, blank-separated; NULL or "": none, and
                                 the file is believed without a signature */
    unsigned signature_max_age_days; /* with keys: the oldest signature believed, in days
                                        (at most 36500); 0: no limit */
    /* Time limits, in milliseconds (at most 3600000); 0: the program's own. */
    unsigned connect_timeout_ms; /* to connect, TLS included: 15 s */
    unsigned stall_timeout_ms;   /* without a byte, in a check or a download: 30 s */
    unsigned check_timeout_ms;   /* a check's whole transfer: 60 s. A download has no
                                    limit on the whole: its size is the publisher's */
    /* The fields after public_keys are read only when `size` covers them; a
     * host whose size ends before one gets its 0. */
} uc_config;

typedef struct uc_release {
    size_t size;         /* sizeof(uc_release) */
    const char* version; /* "2.1.0.15"; "" when none was found */
    const char* date;    /* ISO 8601: "2026-12-15"; "" when none */
    const char* url;     /* the release's download address; "" when none */
    const char* notes;   /* "" when the file has none */
    const char* sha256;  /* 64 lower-case hexadecimal digits; "" when the file gives none */
    unsigned long long file_size; /* 0 when the file gives none */
    int signature_verified;       /* 1 when a configured key signed what was read */
    const char* log;              /* the check's log lines, separated by '\n' */
    const char* failure;          /* why the check failed, one line; "" when it did not */
} uc_release;

/* Makes an updater for the program `config` describes. UC_OK and *updater set;
 * or UC_BAD_ARGUMENT, or UC_FAILED when the system cannot give the updater its
 * thread, with *updater NULL (when updater is not NULL). */
UC_API int UC_CALL uc_create(const uc_config* config, uc_updater** updater);
/* Cancels what runs, waits for it, and frees the updater. NULL: nothing. */
UC_API void UC_CALL uc_destroy(uc_updater* updater);

/* Checks the update-information file and returns UC_NO_NEWER_VERSION,
 * UC_NEWER_VERSION or UC_FAILED, with *release holding the release found
 * (empty fields when none) and the log; or UC_BAD_ARGUMENT, UC_BUSY or
 * UC_CANCELLED, with *release NULL. */
UC_API int UC_CALL uc_check_sync(uc_updater* updater, uc_release** release);
/* As uc_check_sync, of `address` in place of the configured one, as the
 * window checks the address a user typed in its field: an address that is not
 * a web address, text that is not UTF-8 included, is a check that failed
 * (UC_FAILED, the log and the release's failure say why), not a bad argument.
 * NULL is a bad argument. */
UC_API int UC_CALL uc_check_address_sync(uc_updater* updater, const char* address,
                                         uc_release** release);
/* Frees a release the library gave. NULL: nothing. */
UC_API void UC_CALL uc_release_free(uc_release* release);

/* Downloads the release into `folder` (an existing folder; NULL: the user's
 * downloads folder) and keeps it under a safe name of its own there:
 * UC_OK, or UC_NOT_AUTHENTICATED, with *kept_path naming the kept file (free
 * it with uc_string_free); UC_NOT_MATCHING, UC_FAILED or UC_CANCELLED, with
 * *kept_path NULL. Only a release this updater's check gave can be
 * authenticated: a release the host filled itself is checked against its hash
 * and size, and at best gives UC_NOT_AUTHENTICATED. A release without a hash
 * and size cannot be checked: UC_FAILED, nothing downloaded. */
UC_API int UC_CALL uc_download_sync(uc_updater* updater, const uc_release* release,
                                    const char* folder, char** kept_path);
/* Frees a string the library gave. NULL: nothing. */
UC_API void UC_CALL uc_string_free(char* text);

/* The status in words, in English, such as "a newer version"; never NULL. */
UC_API const char* UC_CALL uc_status_text(int status);
/* The library's version, four numbers such as "1.0.0.0". */
UC_API const char* UC_CALL uc_library_version(void);

/* Asynchronous forms. Each returns UC_OK when the work was queued, with its
 * callbacks to come on the updater's thread; or UC_BAD_ARGUMENT, with no
 * callback. */

/* Each line of the log, as the check or the download writes it. */
typedef void(UC_CALL* uc_log_callback)(void* user_data, const char* line);
/* The check's status and release, as uc_check_sync gives them. The release is
 * the host's, to free with uc_release_free (NULL with UC_CANCELLED). */
typedef void(UC_CALL* uc_check_callback)(void* user_data, int status, uc_release* release);
/* The bytes received of the total (0 when not yet known), at most ten times a
 * second. */
typedef void(UC_CALL* uc_progress_callback)(void* user_data, unsigned long long received,
                                            unsigned long long total);
/* The download's status and kept path, as uc_download_sync gives them. The
 * path is the host's, to free with uc_string_free. */
typedef void(UC_CALL* uc_download_callback)(void* user_data, int status, char* kept_path);

/* Every log line of the updater's checks and downloads, sync or not, comes to
 * `line` too; NULL: none. Applies to the checks and downloads that start
 * after the call. */
UC_API int UC_CALL uc_set_log_callback(uc_updater* updater, uc_log_callback line, void* user_data);
UC_API int UC_CALL uc_check_async(uc_updater* updater, uc_check_callback done, void* user_data);
UC_API int UC_CALL uc_check_address_async(uc_updater* updater, const char* address,
                                          uc_check_callback done, void* user_data);
/* `progress` may be NULL. The release is copied: the host may free it on
 * return. */
UC_API int UC_CALL uc_download_async(uc_updater* updater, const uc_release* release,
                                     const char* folder, uc_progress_callback progress,
                                     uc_download_callback done, void* user_data);
/* Ends the running check or download, and drops the ones queued: each ends
 * with UC_CANCELLED. What is asked for later runs. */
UC_API void UC_CALL uc_cancel(uc_updater* updater);

/* Skipping a version, and automatic checks, are kept in the program's
 * settings, beside its record of signatures and apart from every other
 * program's: on Linux in $XDG_CONFIG_HOME/<program_name>/settings.conf, on
 * Windows under HKEY_CURRENT_USER\Software\<program_name>. Each of these
 * functions runs on the updater's thread, after the work queued before it,
 * and waits for it as the _sync forms do (UC_BUSY from within a callback);
 * its log lines come to the log callback. A setting that cannot be kept gives
 * UC_FAILED, and the log callback says why. */

/* Skipping a version: automatic checks do not notify of it, nor of an older
 * one. "" skips none (as "0.0.0.0" does, older than any release). A version
 * that is not four numbers of 0 to 65535 is a bad argument. */
UC_API int UC_CALL uc_skip_version(uc_updater* updater, const char* version);
/* The version skipped, or "" (free with uc_string_free); *version is NULL
 * unless UC_OK. */
UC_API int UC_CALL uc_skipped_version(uc_updater* updater, char** version);

/* Automatic checks, with the user's consent: at log-in, the desktop starts
 * `command` (the host's program and one argument, given to
 * uc_set_automatic_checks), and the host, so started, calls
 * uc_background_check. The start at log-in is the desktop's own, for the
 * user alone, named after the program: on Linux the autostart entry
 * $XDG_CONFIG_HOME/autostart/<program_name>.background.desktop, on Windows the
 * value <program_name> of the key
 * HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run. */

/* 1 when the user's consent is recorded and the desktop starts the program at
 * log-in: its registration is there, as the library writes one, is not
 * turned off in the desktop's own start-up settings, and names a program that
 * is there; 0 when not, or when the settings cannot be read (standard error
 * says why, as for the program); UC_BAD_ARGUMENT, UC_BUSY. */
UC_API int UC_CALL uc_automatic_checks(uc_updater* updater);
/* Records the user's consent (1) or its withdrawal (0), and registers, or
 * removes, the start at log-in of `program` (a full path, NULL: the running
 * executable) with `argument` (NULL or "": none), each quoted as the desktop
 * reads its command line; both are ignored on withdrawal. A command the
 * desktop cannot start is a bad argument, and nothing changes (the log
 * callback says why): a program that is not a file there to run, text that
 * is not UTF-8 or holds a control character, the program's path included
 * (an autostart entry holds UTF-8 alone); on Linux a path that is not
 * absolute or holds a '%' (GLib, which starts GNOME's entries, does not find
 * such a program); on Windows one that is not a full path or holds a quote.
 * UC_OK or UC_FAILED (the log callback says why), or UC_BAD_ARGUMENT. */
UC_API int UC_CALL uc_set_automatic_checks(uc_updater* updater, int enabled, const char* program,
                                           const char* argument);
/* The check at log-in, with the program's rules. With consent (the setting),
 * when the last completed automatic check is at least `interval_hours` old
 * (1 to 876000), or none was made, it checks, once another copy of the
 * program started at the same time is not checking already. A server that
 * cannot be reached, as before the network is up, is tried again after 5 s,
 * 15 s, 45 s, 2 min and 2 min; uc_cancel ends the wait. A last check later
 * than now means the clock went back: no check, and the next is due a whole
 * interval from now. Returns:
 * - UC_NEWER_VERSION: a newer version that is not skipped. On Linux the
 *   desktop's notification shows it with the program's name, without
 *   actions, as the function returns at once; on Windows the library shows
 *   none. Either way the host may show its window or uc_show_window;
 * - UC_NO_NEWER_VERSION: none, or the version found is skipped;
 * - UC_FAILED, UC_CANCELLED: the check's; UC_FAILED too when the time of
 *   the check cannot be kept, as the newer version would be told at every
 *   start;
 * - UC_OK: no check was due, consent is not given, or another copy checks.
 * The log callback has the check's lines and says why nothing is shown. */
UC_API int UC_CALL uc_background_check(uc_updater* updater, unsigned interval_hours);

/* The standard window: the program's check log, its fields, the download with
 * its progress, and the automatic-checks box, for the program `config`
 * describes. It is modal to `parent` (an HWND on Windows, a QWidget* on
 * Linux; NULL: none) and returns when the user closes it: UC_OK, or
 * UC_BAD_ARGUMENT. On Windows it is updatechecker.dll's; on Linux it is in
 * libupdatechecker-qt (updatechecker-qt.h), for hosts with a QApplication,
 * and is called from its thread. */
#if defined(_WIN32)
UC_API int UC_CALL uc_show_window(const uc_config* config, void* parent);
#endif

#ifdef __cplusplus
}
#endif

#endif /* UPDATECHECKER_H */
