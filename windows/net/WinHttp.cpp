/*
 * Loads the system's WinHTTP library once and keeps its functions in a table shared by all
 * callers. A missing function raises an error, so the table that WinHttp returns has no null
 * function.
 */
#include "windows/net/WinHttp.h"

#include "check/HTTPError.h"
#include "windows/ErrorText.h"
#include "windows/SystemLibrary.h"

#include <string>
#include <type_traits>

namespace {

// The field's own type, with the pointer removed, tells ProcedureOf which signature to give.
template <typename Function> void resolve(HMODULE module, const char* name, Function& function) {
    function = ProcedureOf<std::remove_pointer_t<Function>>(module, name);
    if (!function)
        throw EHTTPError(THTTPFailure::Other, std::string("WinHTTP lacks ") + name);
}

WinHttpApi load() {
    WinHttpApi api{};
    api.module = LoadSystemLibrary(L"winhttp.dll");
    if (!api.module)
        throw EHTTPError(THTTPFailure::Other,
                         "WinHTTP cannot be loaded: " + ErrorWords(GetLastError()));
    // Each name must match its field: the type comes from the field alone, so a wrong pairing
    // would compile and then call with the wrong signature.
    resolve(api.module, "WinHttpOpen", api.Open);
    resolve(api.module, "WinHttpCloseHandle", api.CloseHandle);
    resolve(api.module, "WinHttpSetStatusCallback", api.SetStatusCallback);
    resolve(api.module, "WinHttpConnect", api.Connect);
    resolve(api.module, "WinHttpOpenRequest", api.OpenRequest);
    resolve(api.module, "WinHttpSetOption", api.SetOption);
    resolve(api.module, "WinHttpSetTimeouts", api.SetTimeouts);
    resolve(api.module, "WinHttpAddRequestHeaders", api.AddRequestHeaders);
    resolve(api.module, "WinHttpSendRequest", api.SendRequest);
    resolve(api.module, "WinHttpReceiveResponse", api.ReceiveResponse);
    resolve(api.module, "WinHttpQueryHeaders", api.QueryHeaders);
    resolve(api.module, "WinHttpQueryDataAvailable", api.QueryDataAvailable);
    resolve(api.module, "WinHttpReadData", api.ReadData);
    resolve(api.module, "WinHttpGetDefaultProxyConfiguration", api.GetDefaultProxyConfiguration);
    return api;
}

} // namespace

// When threads meet on the first call, one loads and the others wait for it.
const WinHttpApi& WinHttp() {
    // A failed load raises here and is tried again by the next check.
    static const WinHttpApi api = load();
    return api;
}
