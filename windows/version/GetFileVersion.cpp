// Windows reads the version of an executable from its VERSIONINFO resource:
// the fixed file version, as the system's own file properties show it.
#include "version/FileVersion.h"

#include <memory>
#include <string>
#include <windows.h>

namespace {

std::wstring widened(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), size);
    return wide;
}

} // namespace

TFileVersion GetFileVersion(const std::string& FileName) {
    const std::wstring path = widened(FileName);
    if (path.empty())
        return {};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    const auto info = std::make_unique<unsigned char[]>(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    if (!GetFileVersionInfoW(path.c_str(), 0, size, info.get()) ||
        !VerQueryValueW(info.get(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixedSize < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE)
        return {};
    return {fixed->dwFileVersionMS, fixed->dwFileVersionLS};
}
