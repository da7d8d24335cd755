#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QSettings;

// When the newest signature accepted from each address was made, kept in the
// user's settings so that an older signed file replayed later is not believed.
// Only a build that verifies signatures reads or writes it.
class SignatureHistory {
public:
    SignatureHistory();
    ~SignatureHistory();

    std::optional<std::int64_t> newest(const QString& address) const;
    // Keeps the timestamp when it is newer than the one kept for the address.
    void accept(const QString& address, std::int64_t timestamp);

private:
    // Opened at the first use: a build without keys never touches the settings.
    QSettings& settings() const;

    mutable std::unique_ptr<QSettings> settings_;
};
