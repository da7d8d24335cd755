#pragma once

#include "publish/Files.h"
#include "publish/Tool.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// A folder of the test's own, removed after it, and the publisher's tool run
// in the test's process with the services the test gives: what the tool says
// and what it leaves in the folder.
class ToolFolder : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    int run(const std::vector<std::string>& arguments, const TToolServices& services = {}) {
        out.str({});
        err.str({});
        return RunTool(arguments, services, out, err);
    }

    std::string path(const std::string& name) const { return TextOf(folder / PathOf(name)); }

    void put(const std::string& name, const std::string& bytes) const {
        WriteFile(folder / PathOf(name), bytes);
    }

    std::string read(const std::string& name) const {
        return ReadFile(folder / PathOf(name)).value_or("(missing)");
    }

    // The names in the folder or one of its folders, sorted: what the tool
    // left there.
    std::vector<std::string> names(const std::string& in = {}) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / PathOf(in)))
            names.push_back(TextOf(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("publish-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::ostringstream out;
    std::ostringstream err;
};
