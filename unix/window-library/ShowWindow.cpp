#include "library/HostProgram.h"
#include "library/UpdaterConfig.h"
#include "unix/ui/Unit1.h"
#include "updatechecker-qt.h"

#include <QApplication>
#include <QThread>
#include <optional>

namespace {

// Widgets live on the application's thread, whose loop runs them.
bool onApplicationsThread() {
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}

} // namespace

extern "C" UC_API int UC_CALL uc_show_window(const uc_config* config, void* parent) {
    try {
        const std::optional<TUpdaterConfig> read = ReadUpdaterConfig(config);
        if (!read || !onApplicationsThread())
            return UC_BAD_ARGUMENT;
        TForm1 form(TForm1::DesktopOpener(), TForm1::DesktopEngine,
                    {.Program = HostProgram(*read), .Name = read->ProgramName},
                    static_cast<QWidget*>(parent));
        read->ApplyLimits(form.NMHTTP1->TimeOut, true);
        read->ApplyLimits(form.DownloadTimeOut, false);
        form.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        // The host's application is the host's to end: one with no window
        // of its own would otherwise end as this one closes.
        form.setAttribute(Qt::WA_QuitOnClose, false);
        form.exec();
        return UC_OK;
    } catch (...) {
        return UC_FAILED;
    }
}
