/*
 * check-async.c: a host that checks several programs at once, each with an
 * updater of its own, without waiting in any call: the checks run on each
 * updater's own thread, and their callbacks come there. The main thread
 * waits on a condition variable until every check has reported, as a host
 * with an event loop would hand each result on to its own thread.
 *
 *   check-async PROGRAM SECTION VERSION URL [PROGRAM SECTION VERSION URL]...
 *
 * Prints each check's log lines and outcome, prefixed with the program's
 * name. The exit status is 0 once every check reported, 2 for a bad argument.
 *
 * Built with: cc -std=c99 check-async.c $(pkg-config --cflags --libs updatechecker) -pthread
 */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <updatechecker.h>

/* What the main thread and the updaters' threads share. */
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t reported = PTHREAD_COND_INITIALIZER;
static int pending = 0;

/* One program: its configuration, its updater, and what its check found. */
struct program {
    uc_config config;
    uc_updater* updater;
    int status;
    uc_release* release;
};

static void UC_CALL log_line(void* user_data, const char* line) {
    const struct program* program = user_data;
    pthread_mutex_lock(&lock);
    printf("%s| %s\n", program->config.program_name, line);
    pthread_mutex_unlock(&lock);
}

/* On the updater's thread: keep the result and wake the main thread. The
 * release is the host's now. */
static void UC_CALL checked(void* user_data, int status, uc_release* release) {
    struct program* program = user_data;
    pthread_mutex_lock(&lock);
    program->status = status;
    program->release = release;
    --pending;
    pthread_cond_signal(&reported);
    pthread_mutex_unlock(&lock);
}

int main(int argc, char** argv) {
    if (argc < 5 || (argc - 1) % 4 != 0) {
        fprintf(stderr, "usage: check-async PROGRAM SECTION VERSION URL "
                        "[PROGRAM SECTION VERSION URL]...\n");
        return UC_BAD_ARGUMENT;
    }
    const int count = (argc - 1) / 4;
    struct program* programs = calloc((size_t)count, sizeof *programs);
    if (!programs)
        return 1;

    int status = UC_OK;
    for (int i = 0; i < count && status == UC_OK; ++i) {
        struct program* program = &programs[i];
        program->config.size = sizeof program->config;
        program->config.program_name = argv[1 + 4 * i];
        program->config.section = argv[2 + 4 * i];
        program->config.version = argv[3 + 4 * i];
        program->config.info_url = argv[4 + 4 * i];
        status = uc_create(&program->config, &program->updater);
        if (status != UC_OK)
            fprintf(stderr, "%s: %s\n", argv[1 + 4 * i], uc_status_text(status));
        else
            uc_set_log_callback(program->updater, log_line, program);
    }

    for (int i = 0; i < count && status == UC_OK; ++i) {
        pthread_mutex_lock(&lock);
        ++pending;
        pthread_mutex_unlock(&lock);
        if (uc_check_async(programs[i].updater, checked, &programs[i]) != UC_OK) {
            pthread_mutex_lock(&lock);
            --pending;
            pthread_mutex_unlock(&lock);
            status = UC_BAD_ARGUMENT;
        }
    }

    pthread_mutex_lock(&lock);
    while (pending > 0)
        pthread_cond_wait(&reported, &lock);
    pthread_mutex_unlock(&lock);

    /* Every callback has come: what follows runs on this thread alone. */
    for (int i = 0; i < count; ++i) {
        struct program* program = &programs[i];
        if (program->release)
            printf("%s: %d %s (%s)\n", program->config.program_name, program->status,
                   program->release->version, uc_status_text(program->status));
        uc_release_free(program->release);
        uc_destroy(program->updater);
    }
    free(programs);
    return status;
}
