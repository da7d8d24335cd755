#pragma once

#include "check/TransferWait.h"
#include "unix/net/SocketLoop.h"

// The event loop the engine's tests run in, the same tests in each: the Qt
// event loop, as the window's and --check's, or, with --loop=poll, the poll
// loop of the library's updater thread.
namespace testloop {

// Reads --loop=poll from the arguments; before any test runs.
void Choose(int argc, char** argv);

SocketLoop& Sockets();
TTransferWait& Wait();

} // namespace testloop
