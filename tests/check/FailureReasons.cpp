#include "tests/check/FailureReasons.h"

#include <map>

namespace {

constexpr std::string_view kFailed = "The update check failed: ";

// By the row's name; the rest fail as their engine or transfer says.
const std::map<std::string, std::string, std::less<>>& coreReasons() {
    static const std::map<std::string, std::string, std::less<>> reasons{
        {"404 with its page", "the server answered with an error (status 404)"},
        {"error status", "the server answered with an error (status 500)"},
        {"no section", "the file has no section [update]"},
    };
    return reasons;
}

} // namespace

bool SaysWhyTheRowFailed(const CheckCase& row, const std::vector<std::string>& lines) {
    if (lines.size() != 1 || !lines.front().starts_with(kFailed) ||
        lines.front().size() == kFailed.size())
        return false;
    const auto reason = coreReasons().find(row.name);
    return reason == coreReasons().end() || lines.front().substr(kFailed.size()) == reason->second;
}
