#pragma once

#include <curl/curl.h>
#include <type_traits>

// libcurl's functions, loaded and initialised the first time a transfer needs
// them rather than at start-up: libcurl and the libraries it brings would
// otherwise slow down every start of the program, checking or not.
struct CurlApi {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_header) easy_header;
    decltype(&::curl_easy_pause) easy_pause;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_setopt) multi_setopt;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_socket_action) multi_socket_action;
    decltype(&::curl_multi_assign) multi_assign;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
};

// Loads libcurl on the first call; raises EHTTPError when it cannot.
const CurlApi& Curl();

// Whether an option of easy_setopt or multi_setopt reads a value of this type.
// The option's number says what libcurl reads through the variadic call: a long,
// an object pointer, a function pointer or a curl_off_t. Passing anything else
// (an int, an enum constant) is undefined behaviour that no compiler would see,
// so the typed setters below check it at compile time, as curl's own headers do.
template <auto Option, typename Value>
constexpr bool kOptionTakes = [] {
    constexpr long kind = static_cast<long>(Option) / 10'000 * 10'000;
    if constexpr (kind == CURLOPTTYPE_LONG)
        return std::is_same_v<Value, long>;
    else if constexpr (kind == CURLOPTTYPE_OBJECTPOINT)
        return std::is_pointer_v<Value> && !std::is_function_v<std::remove_pointer_t<Value>>;
    else if constexpr (kind == CURLOPTTYPE_FUNCTIONPOINT)
        return std::is_pointer_v<Value> && std::is_function_v<std::remove_pointer_t<Value>>;
    else if constexpr (kind == CURLOPTTYPE_OFF_T)
        return std::is_same_v<Value, curl_off_t>;
    else
        return false;
}();

template <CURLoption Option, typename Value>
CURLcode SetOption(const CurlApi& curl, CURL* easy, Value value) {
    static_assert(kOptionTakes<Option, Value>, "libcurl reads another type for this option");
    return curl.easy_setopt(easy, Option, value);
}

template <CURLMoption Option, typename Value>
CURLMcode SetOption(const CurlApi& curl, CURLM* multi, Value value) {
    static_assert(kOptionTakes<Option, Value>, "libcurl reads another type for this option");
    return curl.multi_setopt(multi, Option, value);
}

// Reads one piece of a finished transfer's information into a variable of the
// type libcurl writes for it.
template <CURLINFO Info, typename Value>
CURLcode GetInfo(const CurlApi& curl, CURL* easy, Value& value) {
    constexpr int kind = Info & CURLINFO_TYPEMASK;
    static_assert((kind == CURLINFO_LONG && std::is_same_v<Value, long>) ||
                      (kind == CURLINFO_STRING && std::is_same_v<Value, char*>),
                  "libcurl writes another type for this information");
    return curl.easy_getinfo(easy, Info, &value);
}
