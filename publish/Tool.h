#pragma once

#include "publish/ReleaseDownload.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// A response the tool fetched: its status and its body.
struct TFetched {
    long Status = 0;
    std::string Body;
};

// What each desktop gives the publisher's tool.
struct TToolServices {
    // Fetches an address as the program does: its engine, its limits, its
    // proxy. Raises EHTTPError saying why it could not.
    std::function<TFetched(const std::string& address)> Fetch;
    // Downloads the release as the program does, keeping nothing
    // (DownloadRelease, through the desktop's engine and event loop).
    std::function<TReleaseDownload(const TWebAddress& address, const TReleaseFile& expected)>
        Download;
    // Runs the standard minisign with these arguments, in the tool's folder
    // and on its terminal (where minisign asks for a key's password); gives
    // minisign's exit status, kMinisignNotStarted or kMinisignInterrupted.
    // The user may interrupt minisign at its password prompt (Ctrl+C): the
    // tool itself is not ended by it until it has removed what it made.
    std::function<int(const std::vector<std::string>& arguments)> RunMinisign;
};

inline constexpr int kMinisignNotStarted = -1;
// The user ended minisign with Ctrl+C.
inline constexpr int kMinisignInterrupted = -2;

// update-checker-publish: the publisher's side of the program, from the same
// core. `write` writes the program's section of an update-information file,
// `sign` signs the file with minisign, `verify` reads a file or an address as
// a program built with the given public key would, and with --download
// downloads the release the file names as the program would. The arguments
// (after the program's name) and every text are UTF-8. Gives the exit status:
// 0 when it did what was asked (for verify: when a reader would believe the
// file and find its section, and verify the download asked for), or printed
// the usage --help asked for; 1 when it refused or failed, saying why in one
// line, and 2 for arguments it does not understand, with its usage. What it
// printed and could not write to `out` (a full disk, a closed output) makes a
// success 1, and standard error says so.
int RunTool(const std::vector<std::string>& arguments, const TToolServices& services,
            std::ostream& out, std::ostream& err);
