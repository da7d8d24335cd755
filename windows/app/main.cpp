// The program: its window, until the window closes.
#include "check/BuildSettings.h"
#include "windows/FailureReport.h"
#include "windows/Text.h"
#include "windows/ui/Unit1.h"

#include <exception>
#include <windows.h>

namespace {

int runWindow() {
    TForm1 Form1;
    Form1.Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (Form1.PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    try {
        return runWindow();
    } catch (const std::exception& error) {
        const std::string why = std::string("The program cannot go on: ") + error.what();
        WriteDiagnostic(why);
        MessageBoxW(nullptr, Widen(why).c_str(), Widen(BuildSettings::kTitle).c_str(),
                    MB_OK | MB_ICONERROR);
        return 1;
    }
}
