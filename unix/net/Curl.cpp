/*
 * Opens libcurl at run time and fills a table with its functions. The first call of Curl() builds
 * the table and later calls share it. It is handed out only once each symbol was found and
 * libcurl's global initialisation succeeded; otherwise EHTTPError is raised. The library is not
 * closed again, so the pointers stay valid.
 */
#include "unix/net/Curl.h"

#include "check/HTTPError.h"

#include <dlfcn.h>
#include <string>

namespace {

template <typename Function> void resolve(void* library, const char* name, Function& function) {
    // The field passed in decides the type of the cast, so it follows the declaration in curl's
    // header.
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        throw EHTTPError(THTTPFailure::Other, std::string("libcurl lacks ") + name);
}

CurlApi load() {
    // RTLD_NOW makes a library with unresolved symbols fail here rather than in the middle of a
    // transfer.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        throw EHTTPError(THTTPFailure::Other,
                         std::string("libcurl cannot be loaded: ") + dlerror());
    CurlApi api{};
    resolve(library, "curl_easy_init", api.easy_init);
    resolve(library, "curl_easy_cleanup", api.easy_cleanup);
    resolve(library, "curl_easy_setopt", api.easy_setopt);
    resolve(library, "curl_easy_getinfo", api.easy_getinfo);
    resolve(library, "curl_easy_strerror", api.easy_strerror);
    resolve(library, "curl_easy_header", api.easy_header);
    resolve(library, "curl_easy_pause", api.easy_pause);
    resolve(library, "curl_multi_init", api.multi_init);
    resolve(library, "curl_multi_cleanup", api.multi_cleanup);
    resolve(library, "curl_multi_setopt", api.multi_setopt);
    resolve(library, "curl_multi_add_handle", api.multi_add_handle);
    resolve(library, "curl_multi_remove_handle", api.multi_remove_handle);
    resolve(library, "curl_multi_socket_action", api.multi_socket_action);
    resolve(library, "curl_multi_assign", api.multi_assign);
    resolve(library, "curl_multi_info_read", api.multi_info_read);
    resolve(library, "curl_multi_strerror", api.multi_strerror);

    // Needed just once, before libcurl makes its first handle, so it stays out of the table.
    decltype(&::curl_global_init) globalInit = nullptr;
    resolve(library, "curl_global_init", globalInit);
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw EHTTPError(THTTPFailure::Other, "libcurl could not be initialised");
    return api;
}

} // namespace

const CurlApi& Curl() {
    // A failed load raises here and is tried again by the next check.
    static const CurlApi api = load();
    return api;
}
