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
    void changingTheFactorKeepsTheClock();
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
    // Never short of the budget; past it only by what a busy machine adds
    // to the last step (the count of looks below bounds the steps).
    QVERIFY2(t.elapsed() >= 195 && t.elapsed() < 200 + 20000, qPrintable(QString::number(t.elapsed())));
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
    // A documented minute in 60 ms: far below the minute even on a busy
    // machine, and never short of its shortened budget.
    Timing::setSpeedUp(1000);
    PollLoop poll(&wake, 6000, 10);
    QElapsedTimer t;
    t.start();
    while (poll.next()) {
    }
    QVERIFY2(t.elapsed() >= 55 && t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
    Timing::setSpeedUp(0.5); // never slower than real time
    QCOMPARE(Timing::speedUp(), 1.0);
}

void TstTiming::notifyEndsTheStepEarly()
{
    // A step of two minutes: the notification ends it, not its time.
    WakeSignal wake;
    PollLoop poll(&wake, 1, 120000);
    QVERIFY(poll.next()); // first look
    QThread *t = QThread::create([&wake] {
        QThread::msleep(20);
        wake.notify();
    });
    t->start();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(poll.next());
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    t->wait();
    delete t;
}

void TstTiming::firstLookIsImmediate()
{
    WakeSignal wake;
    wake.notify(); // data arrived before the loop began
    PollLoop poll(&wake, 1, 120000); // a step of two minutes
    QElapsedTimer timer;
    timer.start();
    QVERIFY(poll.next());
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
}

// A test changes the factor between two steps of a driver: the protocol
// clock goes on from where it was at the new pace, never back, never ahead
// by a jump.
void TstTiming::changingTheFactorKeepsTheClock()
{
    QThread::msleep(20); // the process clock has run a while at 1
    QElapsedTimer real;
    real.start();
    const qint64 before = Timing::nowMs();
    Timing::setSpeedUp(1000);
    const qint64 sped = Timing::nowMs();
    // At most the real time between the two looks, at the new pace.
    const qint64 bound = real.nsecsElapsed() * 1000 / 1000000 + 1;
    QVERIFY2(sped >= before && sped - before <= bound,
             qPrintable(QStringLiteral("%1 -> %2, bound %3").arg(before).arg(sped).arg(bound)));
    QThread::msleep(20);
    const qint64 later = Timing::nowMs();
    QVERIFY2(later >= sped + 20000, qPrintable(QString::number(later - sped)));
    Timing::setSpeedUp(1.0);
    QVERIFY2(Timing::nowMs() >= later, qPrintable(QString::number(Timing::nowMs() - later)));
}

QTEST_GUILESS_MAIN(TstTiming)
#include "tst_timing.moc"
