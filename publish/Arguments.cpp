/*
 * Sorts a command's arguments into plain words, valued options and flags in one pass, in the
 * constructor; the lookups afterwards only read what it stored. A bad argument throws EUsageError
 * out of the constructor, so no half-read object is left to use.
 */
#include "publish/Arguments.h"

#include <algorithm>

TArguments::TArguments(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& options,
                       const std::vector<std::string>& repeated,
                       const std::vector<std::string>& flags) {
    const auto known = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!argument.starts_with("--")) {
            words_.push_back(argument);
            continue;
        }
        // An argument of just "--" gives an empty name here and is looked up like the others.
        const std::string name = argument.substr(2);
        if (name == "help" || known(flags, name)) {
            flags_.insert(name);
            continue;
        }
        if (!known(options, name) && !known(repeated, name))
            throw EUsageError("no option " + argument);
        if (i + 1 == arguments.size())
            throw EUsageError(argument + " needs a value");
        if (options_.count(name) > 0 && !known(repeated, name))
            throw EUsageError(argument + " is given twice");
        // The value is taken whatever it looks like: in "--key --as", the key is "--as". Moving i
        // on keeps the value from being read again as a word.
        options_.emplace(name, arguments[++i]);
    }
}

std::optional<std::string> TArguments::Option(const std::string& name) const {
    const auto found = options_.find(name);
    if (found == options_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> TArguments::Options(const std::string& name) const {
    std::vector<std::string> values;
    // A multimap keeps equal names in the order they were inserted, so the values come back in the
    // order they were given.
    const auto [first, last] = options_.equal_range(name);
    for (auto it = first; it != last; ++it)
        values.push_back(it->second);
    return values;
}

std::string TArguments::Required(const std::string& name) const {
    if (const auto value = Option(name))
        return *value;
    throw EUsageError("--" + name + " is needed");
}
