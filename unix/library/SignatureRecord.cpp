#include "library/UpdaterDesktop.h"
#include "unix/session/SignatureHistory.h"

// The host's program keeps its record as this program keeps its own, in the
// folder of its name; the library has no window's messages, so its warnings
// go to standard error.
std::unique_ptr<TAcceptedSignatures>
UpdaterDesktop::NewSignatureRecord(const std::string& programName) {
    return std::make_unique<SignatureHistory>(SignatureHistory::OfProgram(programName));
}
