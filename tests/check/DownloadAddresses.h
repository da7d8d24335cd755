#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What "Download New File" does with the text of the "Program Update URL"
// field, the same on every desktop: the address it hands to the desktop's
// opener, or nothing, and then the log says so unless the field was empty.
struct DownloadAddressCase {
    std::string name;
    std::string field;
    std::optional<std::string> opened;
};

inline void PrintTo(const DownloadAddressCase& row, std::ostream* out) {
    *out << row.name;
}

inline const std::vector<DownloadAddressCase>& DownloadAddressCases() {
    static const std::vector<DownloadAddressCase> cases{
        {"http", "http://www.example.com/update-checker-2.0.tar.gz",
         "http://www.example.com/update-checker-2.0.tar.gz"},
        {"https with port and query", "https://example.com:8443/get?v=2",
         "https://example.com:8443/get?v=2"},
        {"a fragment", "https://example.com/downloads#v2", "https://example.com/downloads#v2"},
        {"capital scheme, text beyond ASCII", "HTTP://example.org/über.zip",
         "http://example.org/%C3%BCber.zip"},
        {"a blank in the path", "https://example.com/My Setup.exe",
         "https://example.com/My%20Setup.exe"},
        {"a broken escape", "http://h/a%zz", "http://h/a%25zz"},
        {"blanks around it", " http://h/x.zip ", "http://h/x.zip"},
        {"empty", "", std::nullopt},
        {"a local file", "file:///etc/passwd", std::nullopt},
        {"a Windows file", "file:///C:/Windows/notepad.exe", std::nullopt},
        {"a path", "/usr/bin/xterm", std::nullopt},
        {"another scheme", "mailto:someone@example.com", std::nullopt},
        {"Windows settings", "ms-settings:privacy", std::nullopt},
        {"script", "javascript:alert(1)", std::nullopt},
        {"no host", "http:///update.tar.gz", std::nullopt},
        {"no scheme", "example.org/x.zip", std::nullopt},
        {"a blank in the host", "http://exa mple.com/", std::nullopt},
        {"a control character", "http://h/x\x01.zip", std::nullopt},
    };
    return cases;
}
