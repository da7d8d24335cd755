/*
 * Finds the running executable's path and a file's last write time as a local date number.
 */
#include "windows/ProgramFile.h"

#include <windows.h>

std::wstring ProgramFile() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A cut-off path returns the full buffer size, so only a smaller length is complete;
        // otherwise 260 characters become 520, and so on.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

TDateTime LastWritten(const std::wstring& file) {
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    SYSTEMTIME utc;
    SYSTEMTIME local;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &attributes) ||
        !FileTimeToSystemTime(&attributes.ftLastWriteTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return 0;
    // The time is a fraction of a day: 18:00:00 adds 64800 / 86400 = 0.75.
    return EncodeDate(local.wYear, local.wMonth, local.wDay) +
           (local.wHour * 3600.0 + local.wMinute * 60.0 + local.wSecond) / 86'400.0;
}
