/*
 * Connects a program without a console to that of its parent, and writes UTF-8 text to whatever a
 * standard handle leads to. AttachToParentConsole replaces only handles that are not usable, and
 * has to run before the first write meant for the console. WriteStandardText looks its handle up
 * on each call, so it finds those set there.
 */
#include "windows/StandardOutput.h"

#include "windows/Text.h"

namespace {

bool usable(HANDLE handle) {
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void AttachToParentConsole() {
    // Looked at before attaching: with output redirected to a file, only the error stream is given
    // the console.
    const bool output = usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool error = usable(GetStdHandle(STD_ERROR_HANDLE));
    if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Attaching gives the console, not standard handles to it.
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    if (!output)
        SetStdHandle(STD_OUTPUT_HANDLE, console);
    if (!error)
        SetStdHandle(STD_ERROR_HANDLE, console);
}

bool WriteStandardText(DWORD which, const std::string& text) {
    const HANDLE handle = GetStdHandle(which);
    if (!usable(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD mode = 0;
    // Succeeds only for a console, and needs read access to it, which is why CONOUT$ is opened
    // with GENERIC_READ too.
    if (GetConsoleMode(handle, &mode)) {
        std::wstring wide;
        for (const wchar_t c : Widen(text)) {
            if (c == L'\n')
                wide += L'\r';
            wide += c;
        }
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) &&
               written == wide.size();
    }
    DWORD written = 0;
    for (std::size_t at = 0; at < text.size(); at += written) {
        if (!WriteFile(handle, text.data() + at, static_cast<DWORD>(text.size() - at), &written,
                       nullptr))
            return false;
        // A write that succeeds with 0 bytes would repeat the loop for ever.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
    }
    return true;
}

bool WriteStandardLine(DWORD which, const std::string& line) {
    return WriteStandardText(which, line + "\n");
}
