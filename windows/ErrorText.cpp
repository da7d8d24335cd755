/*
 * Looks up the message for an error number and trims its end.
 */
#include "windows/ErrorText.h"

#include "windows/Text.h"

std::string ErrorWords(DWORD error, HMODULE messages) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer in text, hence the cast; LocalFree must
    // release it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
            FORMAT_MESSAGE_IGNORE_INSERTS | (messages ? FORMAT_MESSAGE_FROM_HMODULE : 0),
        messages, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text ? text : L"", length);
    LocalFree(text);
    while (!words.empty() &&
           (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
        words.pop_back();
    return Narrow(words);
}
