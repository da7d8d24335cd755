#include "unix/ui/QtWarning.h"

#include <QDebug>
#include <QString>

void QtWarning(const std::string& line) {
    qWarning().noquote() << QString::fromStdString(line);
}
