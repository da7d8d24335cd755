#pragma once

#include "tests/support/ScriptedServer.h"

#include <filesystem>
#include <string>
#include <vector>

// The publisher's side of a round trip through the publisher's tool, the same
// on every desktop: what a publisher does, and what the program should then
// read.

// A web server's answers from the folder's files, as a publisher's site gives
// them: 200 with a file's bytes, 404 for a name the folder does not hold.
ScriptedServer::Script ServingFolder(const std::filesystem::path& folder);

struct PublishedRelease {
    std::string bytes;     // the release file's
    std::string publicKey; // the RW... line the program is built with
    // What a check logs of the release notes.
    std::vector<std::string> notesLog;
};

// In `site`, which `server` serves: a release file of 200 KiB, and the section
// of update.txt written by the tool (`tool`) for version 9.0.0.0, dated
// 2026-03-15, with its hash, size and release notes, signed with the key pair
// that tests/publish made (in `keys`), with the minisign the environment
// names. Then verified as served, and believed, and verified from a port
// that refuses, failing in one line. Raises std::runtime_error naming the
// step that failed and what the tool said.
PublishedRelease PublishRelease(const std::filesystem::path& tool,
                                const std::filesystem::path& site,
                                const std::filesystem::path& keys, const ScriptedServer& server);

// The tool's verify --download of the site that PublishRelease made, with the
// release as published, one byte changed, one byte more, one byte fewer and
// none at all (404), and its verify of an update file the site does not hold:
// what went otherwise than each row expects, one entry per row; none when all
// went as expected. The release is as published after each row.
std::vector<std::string> VerifyDownloads(const std::filesystem::path& tool,
                                         const std::filesystem::path& site,
                                         const PublishedRelease& published,
                                         const ScriptedServer& server);
