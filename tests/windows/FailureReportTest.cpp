#include "windows/FailureReport.h"

#include <gtest/gtest.h>

namespace {

// Standard error, here a file, gets the reason in UTF-8 whatever the code
// page, so that a log read as UTF-8 shows it whole.
TEST(FailureReport, WritesTheReasonToStandardErrorInUtf8) {
    testing::internal::CaptureStderr();
    WriteDiagnostic("The update check failed: Zertifikat ungültig für 例え.jp");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The update check failed: Zertifikat ungültig für 例え.jp\n");
}

} // namespace
