#pragma once

// What a check decided, as its suggestion lines say it: "Check Setup Try
// Again", "No New Version", or "Found New Version" for a release the file (and,
// with the publisher's keys, its signature) makes believable.
enum class TCheckOutcome { Failed, NoNewVersion, NewVersion };
