#pragma once

#include <cstdint>
#include <optional>
#include <string>

// When the newest signature accepted from each address was made, kept where
// Windows programs keep a user's settings: a value of the key
// HKEY_CURRENT_USER\Software\<author>\<title>\Signatures per address, in the
// address's normal form, holding the signature's time. Only a build that
// verifies signatures reads or writes it. A time is written under a lock that
// every copy of the program shares, and only when it is newer than the
// registry's, so that copies running at once never move a record backwards. A
// record that cannot be read or written leaves the check working; the failure
// report says why.
class SignatureRegistry {
public:
    // The key under HKEY_CURRENT_USER.
    explicit SignatureRegistry(std::wstring key);

    std::optional<std::int64_t> newest(const std::string& address) const;
    // Keeps the timestamp when it is newer than the one kept for the address.
    void accept(const std::string& address, std::int64_t timestamp);

private:
    std::wstring key_;
};

// The key this build keeps its records under.
std::wstring DefaultSignatureKey();
