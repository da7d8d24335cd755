#pragma once

#include "convert/UsageError.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A command's arguments: its words, its options "--name VALUE", each given
// at most once unless the command says it may be repeated, and its flags
// "--name", which take no value. Every command has the flag --help.
class TArguments {
public:
    // Raises EUsageError for an option not in `options`, `repeated` or
    // `flags`, one without a value, or one given twice that may not be.
    TArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& options,
               const std::vector<std::string>& repeated = {},
               const std::vector<std::string>& flags = {});

    const std::vector<std::string>& Words() const { return words_; }
    bool Flag(const std::string& name) const { return flags_.count(name) > 0; }
    std::optional<std::string> Option(const std::string& name) const;
    std::vector<std::string> Options(const std::string& name) const;
    // Raises EUsageError when the option is missing.
    std::string Required(const std::string& name) const;

private:
    std::vector<std::string> words_;
    std::multimap<std::string, std::string> options_;
    std::set<std::string> flags_;
};
