/*
 * updatechecker-qt.h: the standard window of the update checks, for programs
 * with a Qt 6 Widgets application (libupdatechecker-qt). It is a library of
 * its own so that libupdatechecker needs no Qt.
 *
 * The window is the program Update Checker's own, for the host's program: its
 * name in the caption, its version, the address of its update-information
 * file, the check's log, the release found, and the download with its
 * progress. Its record of the newest signature accepted from each address is
 * kept in the program's folder of the user's configuration,
 * $XDG_CONFIG_HOME/<program_name>. It has no box of automatic checks: a host
 * offers them with uc_set_automatic_checks, whose start at log-in starts the
 * host.
 */
#ifndef UPDATECHECKER_QT_H
#define UPDATECHECKER_QT_H

#include "updatechecker.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Shows the window for the program `config` describes, modal to `parent` (a
 * QWidget*; NULL: modal to the whole application), and returns when the user
 * closes it: UC_OK. A bad config (as uc_create has it), no QApplication, or a
 * call from another thread than the application's give UC_BAD_ARGUMENT, and
 * nothing is shown; a window that cannot be made gives UC_FAILED.
 *
 * Call it on the QApplication's thread, as every widget is used: it runs the
 * application's event loop until the window closes, so the host's other
 * windows go on drawing and its timers on running meanwhile. Nothing of
 * `config` is kept after it returns. */
UC_API int UC_CALL uc_show_window(const uc_config* config, void* parent);

#ifdef __cplusplus
}
#endif

#endif /* UPDATECHECKER_QT_H */
