// The timing hook: poll loops keep their documented budget, wake early when
// notified, and run faster under a test speed-up.
#include "Timing.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

class TstTiming : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Timing::setSpeedUp(1.0); }
    void budgetIsPollsTimesStep();
    void speedUpShortensBudget();
    void notifyEndsTheStepEarly();
    void firstLookIsImmediate();
};

void TstTiming::budgetIsPollsTimesStep()
{
    WakeSignal wake;
    PollLoop poll(&wake, 20, 10);
    QElapsedTimer t;
    t.start();
    int looks = 0;
    while (poll.next())
        ++looks;
    QVERIFY2(t.elapsed() >= 195 && t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    // No busy loop: at most one look per step (plus the immediate first);
    // a loaded machine may give fewer, the time budget is what holds.
    QVERIFY2(looks >= 2 && looks <= 22, qPrintable(QString::number(looks)));
}

void TstTiming::speedUpShortensBudget()
{
    Timing::setSpeedUp(20);
    QCOMPARE(Timing::realMs(3000), 150);
    QCOMPARE(Timing::realMs(1), 1);
    QCOMPARE(Timing::realMs(0), 0);
    WakeSignal wake;
    PollLoop poll(&wake, 300, 10); // documented 3 s
    QElapsedTimer t;
    t.start();
    while (poll.next()) {
    }
    QVERIFY2(t.elapsed() >= 140 && t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    Timing::setSpeedUp(0.5); // never slower than real time
    QCOMPARE(Timing::speedUp(), 1.0);
}

void TstTiming::notifyEndsTheStepEarly()
{
    WakeSignal wake;
    PollLoop poll(&wake, 1, 5000);
    QVERIFY(poll.next()); // first look
    QThread *t = QThread::create([&wake] {
        QThread::msleep(20);
        wake.notify();
    });
    t->start();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(poll.next());
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    t->wait();
    delete t;
}

void TstTiming::firstLookIsImmediate()
{
    WakeSignal wake;
    wake.notify(); // data arrived before the loop began
    PollLoop poll(&wake, 1, 5000);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(poll.next());
    QVERIFY(timer.elapsed() < 100);
}

QTEST_GUILESS_MAIN(TstTiming)
#include "tst_timing.moc"
