/*
 * Stores one timestamp per address through QSettings. Both public methods build the same escaped
 * key with keyOf and reach the store through settings(), which creates it once; accept asks newest
 * first, so a stored time never goes back.
 */
#include "ui/SignatureHistory.h"

#include <QDebug>
#include <QSettings>
#include <QUrl>

namespace {

// An address as one key: QSettings reads slashes as groups.
QString keyOf(const QString& address) {
    // Percent-encoding leaves plain ASCII, so Latin-1 loses nothing: "a/b" becomes "a%2Fb".
    return "newest-signature/" + QString::fromLatin1(QUrl::toPercentEncoding(address));
}

} // namespace

SignatureHistory::SignatureHistory() = default;
// Defined here, where QSettings is a complete type, as the unique_ptr needs.
SignatureHistory::~SignatureHistory() = default;

QSettings& SignatureHistory::settings() const {
    // update-checker/signatures.conf in the desktop's standard configuration folder.
    if (!settings_)
        settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                "update-checker", "signatures");
    return *settings_;
}

std::optional<std::int64_t> SignatureHistory::newest(const QString& address) const {
    bool isNumber = false;
    // A missing key or a value that is no number clears isNumber and gives nothing.
    const std::int64_t timestamp = settings().value(keyOf(address)).toLongLong(&isNumber);
    return isNumber ? std::optional(timestamp) : std::nullopt;
}

void SignatureHistory::accept(const QString& address, std::int64_t timestamp) {
    if (const auto kept = newest(address); kept && *kept >= timestamp)
        return;
    settings().setValue(keyOf(address), static_cast<qlonglong>(timestamp));
    // Writes at once, so that status() tells whether the write failed.
    settings().sync();
    if (settings().status() != QSettings::NoError)
        qWarning().noquote() << "The newest signature could not be kept in"
                             << settings().fileName();
}
