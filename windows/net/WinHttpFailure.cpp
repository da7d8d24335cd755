/*
 * Turns WinHTTP's numeric results into a failure kind the engine can act on and text a person can
 * read. The kind and the text are worked out separately from the same error number, so an error
 * with no kind of its own still has its number in the text. Certificate trouble comes as a set of
 * flags, not one number, and is worded apart. Nothing is kept between calls.
 */
#include "windows/net/WinHttpFailure.h"

#include "windows/ErrorText.h"
#include "windows/net/WinHttp.h"

#include <utility>

std::string WinHttpErrorText(DWORD error) {
    // WinHTTP's messages are in its own module, not in the system's table, so the lookup is given
    // that module.
    const std::string words = ErrorWords(error, WinHttp().module);
    // Without words the number stands alone, as in "WinHTTP error 12007".
    return "WinHTTP error " + std::to_string(error) + (words.empty() ? "" : ": " + words);
}

// Call it straight after the failed call: another Windows call in between may replace the thread's
// last error.
std::string WinHttpLastError(const char* what) {
    return std::string(what) + ": " + WinHttpErrorText(GetLastError());
}

THTTPFailure WinHttpFailureOf(DWORD error, bool connected) {
    switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return THTTPFailure::NameNotFound;
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        return THTTPFailure::TlsFailed;
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
        return THTTPFailure::HeadTooLarge;
    // Windows' WinHTTP gives this for a connection closed before any answer:
    // what is not HTTP it reads as HTTP/0.9, which the engine refuses.
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
    case ERROR_WINHTTP_TIMEOUT:
    // Wine passes the sockets' own errors on.
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAECONNREFUSED:
    case WSAETIMEDOUT:
        // A timeout, for example, is ConnectFailed while connected is false and ConnectionLost
        // once it is true.
        return connected ? THTTPFailure::ConnectionLost : THTTPFailure::ConnectFailed;
    default:
        return THTTPFailure::Other;
    }
}

std::string CertificateFailureText(DWORD flags) {
    static const std::pair<DWORD, const char*> kReasons[] = {
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "its revocation could not be checked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "it is not valid"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "it was revoked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "no trusted authority issued it"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "it is for another host"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "it has expired or is not yet valid"},
        {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "TLS failed"},
    };
    std::string text;
    // Flags add up, and the table's order is the order of the reasons: INVALID_CA with
    // CERT_CN_INVALID gives "the server's certificate: no trusted authority issued it, it is for
    // another host".
    for (const auto& [flag, reason] : kReasons)
        if (flags & flag)
            text += (text.empty() ? "the server's certificate: " : ", ") + std::string(reason);
    // Empty when no flag in the table is set, zero included.
    return text;
}
