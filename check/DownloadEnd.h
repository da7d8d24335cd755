#pragma once

// How a download that "Download New File" started ended.
enum class TDownloadEnd {
    Authenticated,    // verified, its hash authenticated: handed to the opener
    NotAuthenticated, // verified and kept, but nothing vouched for its hash: not opened
    Moved,            // verified, but its path no longer names it: not opened
    NotVerified,      // its size or hash did not match: nothing kept
    Cancelled,
    Failed,
};
