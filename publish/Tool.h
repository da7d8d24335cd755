#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// What each desktop gives the publisher's tool.
struct TToolServices {
    // Fetches an address as the program does: its engine, its limits, its
    // proxy. Raises EHTTPError saying why it could not.
    std::function<std::string(const std::string& address)> Fetch;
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
// a program built with the given public key would. The arguments (after the
// program's name) and every text are UTF-8. Gives the exit status: 0 when it
// did what was asked (for verify: when a reader would believe the file and
// find its section), 1 when it refused or failed, saying why in one line, and
// 2 for arguments it does not understand, with its usage.
int RunTool(const std::vector<std::string>& arguments, const TToolServices& services,
            std::ostream& out, std::ostream& err);
