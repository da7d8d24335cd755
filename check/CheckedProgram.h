#pragma once

#include "trust/PublicKey.h"
#include "version/FileVersion.h"

#include <string>
#include <vector>

// The program a check is for, and that a window shows: this program itself, or
// a host's program that embeds the check.
struct TCheckedProgram {
    // The window's caption.
    std::string Title;
    // The program's section in the update-information file.
    std::string Section;
    // The running version, which a release must be newer than.
    TFileVersion Version;
    // The address of the update-information file.
    std::string InfoFileUrl;
    // The publisher's keys: with any, a check believes only what they signed.
    std::vector<TPublicKey> PublicKeys;
    // With keys, the oldest signature believed, in days; 0: no limit.
    int SignatureMaxAgeDays = 0;
};

// This program, as its build settings describe it, at the version its
// executable carries.
TCheckedProgram BuiltInProgram(const TFileVersion& version);
