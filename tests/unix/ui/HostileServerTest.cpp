#include "CheckLog.h"
#include "TestWindow.h"
#include "tests/check/HostileServers.h"
#include "tests/support/ScopedEnvironment.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

class HostileServerTest : public QObject {
    Q_OBJECT

private slots:
    void endsInADefinedLog_data();
    void endsInADefinedLog();

private:
    const ProxyFreeEnvironment environment_;
};

void HostileServerTest::endsInADefinedLog_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < HostileCases().size(); ++i)
        QTest::newRow(HostileCases()[i].name.c_str()) << static_cast<int>(i);
}

void HostileServerTest::endsInADefinedLog() {
    QFETCH(int, index);
    const CheckCase& hostile = HostileCases().at(static_cast<std::size_t>(index));

    const CheckScenario servers = hostile.servers();
    TestForm form;
    form.NMHTTP1->TimeOut.Stall = 1s;
    form.NMHTTP1->TimeOut.Total = 3s;
    form.LabeledEdit5->setText(QString::fromStdString(servers.address));

    // The window stays responsive: its event loop runs while the check waits.
    // A check that took half a second waited, and a loop that ran meanwhile
    // ran the ticker, however busy the machine; one that was held ran none.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer clock;
    clock.start();
    form.Button1Click();
    const qint64 elapsed = clock.elapsed();
    const int ticksDuringCheck = ticks;

    QCOMPARE(checklog::logOf(form), checklog::fromLines(LogOfCase(hostile, servers.address)));
    QCOMPARE(FailureName(form.NMHTTP1->Failure()), FailureName(hostile.failure));
    if (elapsed >= 500) {
        QVERIFY2(ticksDuringCheck > 0, "the check waited and held the loop");
    }
}

WINDOW_TEST_MAIN(HostileServerTest)
#include "HostileServerTest.moc"
