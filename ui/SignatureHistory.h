#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// When the newest signature accepted from each address was made, kept in the
// user's settings so that an older signed file replayed later is not believed.
// Only a build that verifies signatures reads or writes it.
class SignatureHistory {
public:
    std::optional<std::int64_t> newest(const QString& address) const;
    void accept(const QString& address, std::int64_t timestamp);
};
