#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <ranges>

namespace {

void assign(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // An empty value removes the variable, from the C run-time's copy and from
    // the process's environment alike.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const std::string& name, std::optional<std::string> value) {
    set(name, std::move(value));
}

ScopedEnvironment::~ScopedEnvironment() {
    // Newest first, so a variable set twice ends as it was before the first.
    for (const Saved& saved : std::views::reverse(saved_))
        assign(saved.name, saved.value);
}

void ScopedEnvironment::set(const std::string& name, std::optional<std::string> value) {
    const char* before = std::getenv(name.c_str());
    saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
    assign(name, value);
}

void ScopedEnvironment::clearProxies() {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        set(name, std::nullopt);
}
