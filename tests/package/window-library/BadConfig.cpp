// A Qt host built against the installed window library as a host's own build
// finds it (pkg-config, or CMake's find_package): it asks for the window of a
// configuration that gives no size, which the library refuses before it shows
// anything. Its exit status is what uc_show_window returns, UC_BAD_ARGUMENT
// (2) when the library keeps the header's word.
#include <QApplication>
#include <cstdio>
#include <updatechecker-qt.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    uc_config config{};
    config.program_name = "Bad Config";
    config.section = "Bad Config";
    config.version = "3.2.0.0";
    config.info_url = "http://127.0.0.1:9/update.txt";
    const int status = uc_show_window(&config, nullptr);
    std::printf("uc_show_window: %d (%s)\n", status, uc_status_text(status));
    return status;
}
