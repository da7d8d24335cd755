// window_shot PROGRAM OUTPUT.png [PROGRESS.png]
// Starts PROGRAM, presses "Check Version", waits for the check to end, and
// saves the window as the screen shows it to OUTPUT.png: the README's picture
// of the Windows program. Fails unless the check found a new version. With
// PROGRESS.png, it then presses the download button, saves the progress window
// there once some of the file has arrived, and cancels the download.
#include "ScreenPicture.h"
#include "tests/support/windows/ProgramWindow.h"
#include "windows/ui/resource.h"

#include <chrono>
#include <commctrl.h>
#include <iostream>
#include <windows.h>

namespace {

bool ended(const std::string& log) {
    return log.ends_with("Download New File") || log.ends_with("Check Setup Try Again") ||
           log.ends_with("No New Version");
}

bool savePng(HWND window, const wchar_t* file) {
    RECT area;
    GetWindowRect(window, &area);
    return SaveScreenPicture(area, file);
}

// The program's progress window, once some of the download has arrived.
HWND progressWindow(HWND owner) {
    const auto started = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
        HWND box = nullptr;
        while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)))
            if (GetWindow(box, GW_OWNER) == owner && IsWindowVisible(box) &&
                SendDlgItemMessageW(box, IDC_DOWNLOAD_BAR, PBM_GETPOS, 0, 0) > 100)
                return box;
        Sleep(100);
    }
    return nullptr;
}

bool saveProgress(HWND window, const wchar_t* file) {
    PostMessageW(GetDlgItem(window, IDC_SPEEDBUTTON1), BM_CLICK, 0, 0);
    const HWND progress = progressWindow(window);
    if (!progress) {
        std::cerr << "the download showed no progress\n";
        return false;
    }
    const bool saved = savePng(progress, file);
    PostMessageW(GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
    return saved;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: window_shot PROGRAM OUTPUT.png [PROGRESS.png]\n";
        return 2;
    }
    ProgramWindow program(argv[1]);
    if (!program.window()) {
        std::cerr << "the program showed no window\n";
        return 1;
    }
    PostMessageW(GetDlgItem(program.window(), IDC_BUTTON1), BM_CLICK, 0, 0);
    const auto started = std::chrono::steady_clock::now();
    while (!ended(program.text(IDC_MEMO1)) &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
        Sleep(100);
    const std::string log = program.text(IDC_MEMO1);
    if (!log.ends_with("Download New File")) {
        std::cerr << "the check did not find a new version:\n" << log << "\n";
        return 1;
    }
    // The last repaint after the check.
    Sleep(500);
    if (!savePng(program.window(), argv[2])) {
        std::cerr << "the picture could not be saved\n";
        return 1;
    }
    if (argc == 4 && !saveProgress(program.window(), argv[3]))
        return 1;
    return static_cast<int>(program.close());
}
