// Keeps the test prefix's desktop in use for as long as the Windows tests run.
//
// Wine runs the desktop in a process of its own, which the first program that
// needs a window starts and which inherits that program's standard output.
// It ends only once no program has used the desktop for a moment: a test
// that started it would leave its output open, and the test runner would wait
// on it, to the time-out, while other tests keep the desktop busy. Started by
// the prefix's fixture with no output, this program starts the desktop first
// and holds it until the fixture stops Wine's server. One holder is enough:
// a second one, for a prefix that has one, ends at once.
#include <windows.h>

int main() {
    CreateMutexW(nullptr, FALSE, L"update-checker-tests-desktop-holder");
    if (GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;
    GetDesktopWindow();
    Sleep(INFINITE);
}
