// hold_desktop READY
// Keeps the test prefix's desktop in use for as long as the Windows tests run.
//
// Wine runs the desktop in a process of its own, which the first program that
// needs a window starts and which inherits that program's standard output.
// It ends only once no program has used the desktop for a moment: a test
// that started it would leave its output open, and the test runner would wait
// on it, to the time-out, while other tests keep the desktop busy. Started by
// the prefix's fixture with no output, this program starts the desktop first
// and holds it until the fixture stops Wine's server; it makes the file READY
// once the desktop is up, for the fixture to wait on. One holder is enough: a
// second one, for a prefix that has one, makes the file and ends.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 2;
    CreateMutexW(nullptr, FALSE, L"update-checker-tests-desktop-holder");
    const bool held = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!held)
        GetDesktopWindow();
    CloseHandle(CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held)
        Sleep(INFINITE);
    return 0;
}
