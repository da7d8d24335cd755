#pragma once

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TlsServer.h"
#include "unix/net/CurlEngine.h"
#include "unix/net/EventLoopSockets.h"
#include "unix/ui/Unit1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <utility>
#include <vector>

// The window as a test means it: it believes only the keys the test gives it,
// none by default, whatever keys the build was configured with, and trusts the
// tests' authority, which issued the certificates of their https servers.
class TestForm : public TForm1 {
public:
    explicit TestForm(std::vector<TPublicKey> keys = {}, UrlOpener openUrl = DesktopOpener())
        : TForm1(std::move(openUrl),
                 [] { return std::make_unique<CurlEngine>(EventLoopSockets(), TlsServer::authorityFile()); }) {
        PublisherKeys = std::move(keys);
    }
};

// Keeps the settings of a test process, the record of accepted signatures
// among them, in a scratch folder rather than the user's own.
class ScratchSettings {
public:
    ScratchSettings() : config_("XDG_CONFIG_HOME", folder_.path().toStdString()) {}

private:
    QTemporaryDir folder_;
    ScopedEnvironment config_;
};

// Makes the folder the desktop's downloads folder, as the XDG user folders of
// the test's scratch settings name it.
inline void MakeDownloadsFolder(const QString& folder) {
    QFile dirs(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dirs.write("XDG_DOWNLOAD_DIR=\"" + folder.toUtf8() + "\"\n");
}

// QTEST_MAIN, with the settings in a scratch folder from the start.
#define WINDOW_TEST_MAIN(TestObject)                                                               \
    QTEST_MAIN_WRAPPER(TestObject, const ScratchSettings scratchSettings; QTEST_MAIN_SETUP())
