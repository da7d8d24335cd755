#include "TestLoop.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The component runs its transfers in the Qt event loop, which needs an
// application, or in the poll loop (--loop=poll), which needs none but has
// one all the same: nothing of Qt's may be what makes it work.
int main(int argc, char** argv) {
    const ProxyFreeEnvironment environment;
    QCoreApplication application(argc, argv);
    testloop::Choose(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
