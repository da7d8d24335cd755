#pragma once

#include <string>
#include <string_view>

// Why a check that fetched a file found no release in it, in words: what
// standard error says after "The update check failed: " on every desktop,
// and what the publisher's tool says of a file it reads as a check would.
// Why a signature was not believed is the verifier's to say
// (TVerifiedFile::Why).

// A final response whose status is not 2xx, whatever its page holds: "the
// server answered with an error (status 404)".
std::string StatusFailure(long status);
// A file without the program's section: "the file has no section [update]".
std::string SectionFailure(std::string_view sectionName);
