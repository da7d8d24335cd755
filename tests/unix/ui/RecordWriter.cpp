#include "unix/session/SignatureHistory.h"

#include <QCoreApplication>
#include <QStringList>

// record-writer FILE ADDRESS TIMESTAMP: one copy of the program accepting a
// signature, for the tests that run several at once.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    SignatureHistory(arguments[1].toStdString())
        .AcceptSignature(arguments[2].toStdString(), arguments[3].toLongLong());
    return 0;
}
