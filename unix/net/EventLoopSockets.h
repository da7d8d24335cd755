#pragma once

#include "unix/net/SocketLoop.h"

// The Qt event loop of the calling thread, as libcurl's transfers see it: a
// QSocketNotifier for each socket and direction, and EventLoopTimer. It keeps
// nothing of its own, so one serves every engine.
SocketLoop& EventLoopSockets();
