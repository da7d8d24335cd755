#pragma once

#include <windows.h>
#include <winhttp.h>

// WinHTTP's functions, loaded from the system's folder the first time a
// transfer needs them rather than at start-up, as libcurl is on Linux: a
// program that never checks never pays for WinHTTP and what it brings.
struct WinHttpApi {
    HMODULE module;
    decltype(&::WinHttpOpen) Open;
    decltype(&::WinHttpCloseHandle) CloseHandle;
    decltype(&::WinHttpSetStatusCallback) SetStatusCallback;
    decltype(&::WinHttpConnect) Connect;
    decltype(&::WinHttpOpenRequest) OpenRequest;
    decltype(&::WinHttpSetOption) SetOption;
    decltype(&::WinHttpSetTimeouts) SetTimeouts;
    decltype(&::WinHttpAddRequestHeaders) AddRequestHeaders;
    decltype(&::WinHttpSendRequest) SendRequest;
    decltype(&::WinHttpReceiveResponse) ReceiveResponse;
    decltype(&::WinHttpQueryHeaders) QueryHeaders;
    decltype(&::WinHttpQueryDataAvailable) QueryDataAvailable;
    decltype(&::WinHttpReadData) ReadData;
    decltype(&::WinHttpGetDefaultProxyConfiguration) GetDefaultProxyConfiguration;
};

// Loads WinHTTP on the first call; raises EHTTPError when it cannot.
const WinHttpApi& WinHttp();
