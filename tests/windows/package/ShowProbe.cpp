// show_probe PROGRAM
// Starts PROGRAM, waits for its window, and prints what the window shows of the
// program itself (its caption, version and address), one line each; then
// closes the window as the user does and gives the program's exit code, or 1
// when no window came.
#include "tests/support/windows/ProgramWindow.h"
#include "windows/ui/resource.h"

#include <iostream>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::cerr << "usage: show_probe PROGRAM\n";
        return 2;
    }
    ProgramWindow program(argv[1]);
    if (!program.window()) {
        std::cerr << "the program showed no window\n";
        return 1;
    }
    std::cout << program.text() << "\n"
              << program.text(IDC_LABELEDEDIT4) << "\n"
              << program.text(IDC_LABELEDEDIT5) << "\n";
    return static_cast<int>(program.close());
}
