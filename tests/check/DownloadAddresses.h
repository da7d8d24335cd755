#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What "Download New File" does with the text of the "Program Update URL"
// field, the same on every desktop: the address it hands to the desktop's
// opener, or nothing, and then the log says so (RefusalLog).
struct DownloadAddressCase {
    std::string name;
    std::string field;
    // May differ from field: the host is put in lower case, a blank in the path is escaped, and
    // tabs and line breaks are removed.
    std::optional<std::string> opened;
};

// What the log says when nothing is opened.
inline std::vector<std::string> RefusalLog(const DownloadAddressCase& row) {
    if (row.field.empty())
        return {"Download Address Not Opened", "Reason: the \"Program Update URL\" field is empty"};
    return {"Download Address Not Opened"};
}

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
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
        {"blanks around it", " http://h/x.zip ", "http://h/x.zip"},
        {"tabs and line breaks in it", "http://h/x\t.z\r\nip", "http://h/x.zip"},
        {"a backslash before an at sign", "http://evil.example\\@good.example/x.zip",
         "http://evil.example/@good.example/x.zip"},
        {"escapes in the host", "http://ho%41st/x.zip", "http://hoast/x.zip"},
        {"an IPv4 address in hexadecimal", "http://0x7f.1/x.zip", "http://127.0.0.1/x.zip"},
        {"an IPv6 address", "http://[0:0::1]:8080/x.zip", "http://[::1]:8080/x.zip"},
        {"a host beyond ASCII", "https://Bücher.example/x.zip",
         "https://xn--bcher-kva.example/x.zip"},
        {"escaped dot segments", "http://h/a/%2e%2E/x.zip", "http://h/x.zip"},
        {"three slashes, read as browsers read them", "http:///h/x.zip", "http://h/x.zip"},
        {"a user and password", "http://user:secret@h/x.zip", "http://user:secret@h/x.zip"},
        // Browsers read these as they stand; an opener would rewrite them.
        {"a broken escape", "http://h/a%zz", std::nullopt},
        {"a vertical bar", "http://h/a|b.zip", std::nullopt},
        {"an escaped tilde", "http://h/%7Euser/x.zip", std::nullopt},
        {"empty", "", std::nullopt},
        {"a local file", "file:///etc/passwd", std::nullopt},
        {"a Windows file", "file:///C:/Windows/notepad.exe", std::nullopt},
        {"a path", "/usr/bin/xterm", std::nullopt},
        {"another scheme", "mailto:someone@example.com", std::nullopt},
        {"Windows settings", "ms-settings:privacy", std::nullopt},
        {"script", "javascript:alert(1)", std::nullopt},
        {"no host", "http://:8080/update.tar.gz", std::nullopt},
        {"no scheme", "example.org/x.zip", std::nullopt},
        {"a blank in the host", "http://exa mple.com/", std::nullopt},
        {"a control character", "http://h/x\x01.zip", "http://h/x%01.zip"},
        {"a host holding a control character", "http://h\x01/x.zip", std::nullopt},
        {"a sharp s in the host", "http://faß.example/x.zip", std::nullopt},
        // Names by the URL standard that Qt reads as IPv4 addresses, and would
        // hand the browser as another host.
        {"a host in binary", "http://0b1/", std::nullopt},
        {"a host with a plus sign", "http://+80/a", std::nullopt},
        {"the loopback address in binary", "https://0b1111111000000000000000000000001/x.exe",
         std::nullopt},
        {"a binary number after a dot", "http://1.0b1/x.zip", std::nullopt},
        // Names by the URL standard that Qt refuses.
        {"an exclamation mark in the host", "http://a!b.com/x.zip", std::nullopt},
        {"an empty label", "http://a..b/x.zip", std::nullopt},
        {"a label of 64 letters", "http://" + std::string(64, 'a') + ".example/x.zip",
         std::nullopt},
        {"a hyphen ending a label", "http://ab-.example/x.zip", std::nullopt},
        // And names that both read alike.
        {"a label of 63 letters", "http://" + std::string(63, 'a') + ".example/x.zip",
         "http://" + std::string(63, 'a') + ".example/x.zip"},
        {"an underscore in the host", "http://my_host.example/x.zip",
         "http://my_host.example/x.zip"},
        {"a name ending in a dot", "http://example.com./x.zip", "http://example.com./x.zip"},
        {"a name like a binary number", "http://0b2/x.zip", "http://0b2/x.zip"},
    };
    return cases;
}
