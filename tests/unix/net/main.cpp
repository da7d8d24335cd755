#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The component runs its transfers in the Qt event loop, which needs an application.
int main(int argc, char** argv) {
    const ProxyFreeEnvironment environment;
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
