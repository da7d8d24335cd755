#pragma once

#include <optional>
#include <string>
#include <vector>

// Sets or clears environment variables for as long as it lives, then puts back
// what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const std::string& name, std::optional<std::string> value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // A value, or nothing to remove the variable.
    void set(const std::string& name, std::optional<std::string> value);

    // Clears every proxy variable libcurl reads.
    void clearProxies();

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved_;
};

// For tests whose servers are all on loopback: no proxy of the desktop's comes
// between them and the program.
class ProxyFreeEnvironment : public ScopedEnvironment {
public:
    ProxyFreeEnvironment() { clearProxies(); }
};
