#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The real minisign tool, working in a scratch folder of its own, for the tests
// and benchmarks that need a publisher's keys and signed files.
class Minisign {
public:
    Minisign();
    ~Minisign();
    Minisign(const Minisign&) = delete;
    Minisign& operator=(const Minisign&) = delete;

    // Makes the key pair NAME, its secret key without a password; gives its
    // public key, the RW... line of its .pub file.
    std::string makeKeys(const std::string& name);

    // The file as a publisher serves it: the content, then minisign's signature
    // of it, made with the secret key of `keys` under this file name and with
    // these further arguments (-l, -t COMMENT).
    std::string sign(const std::string& keys, const std::string& content,
                     const std::vector<std::string>& arguments = {},
                     const std::string& fileName = "update.txt");

private:
    void run(std::vector<std::string> arguments) const;

    std::filesystem::path folder_;
};
