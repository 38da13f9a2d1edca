// The wait for a quiet line after a failed try, over a real transport in its
// own thread and a simulated instrument on loopback TCP: a late reply that
// trickles in during the wait is thrown away whole, a line that never falls
// silent is given up on after the cap, and nothing waits when nothing went
// unanswered.
#include "LogCapture.h"
#include "QuietLine.h"
#include "SimLinkServer.h"
#include "SimProtocol.h"
#include "Timing.h"
#include "ToolComm.h"
#include "TransportHarness.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Answers every line "re:" + the line; streams "~" lines every 10 ms while
// `chatter` is on (a line that never falls silent).
class EchoProtocol : public SimProtocol
{
public:
    std::atomic<bool> chatter{false};

    Take take(QByteArray &buffer, Request &request) override
    {
        const int end = buffer.indexOf('\n');
        if (end < 0)
            return Take::NeedMore;
        request.raw = buffer.left(end + 1);
        request.body = buffer.left(end);
        buffer.remove(0, end + 1);
        return Take::Request;
    }
    bool answer(const Request &request, QByteArray &reply) override
    {
        reply = "re:" + request.body;
        return true;
    }
    bool matches(const SimFault &fault, const Request &request) const override
    {
        return fault.command.isEmpty() || request.body.startsWith(fault.command);
    }
    QByteArray wire(const Request &, QByteArray reply, const QList<SimFault> &) override { return reply + "\n"; }
    bool isValid() const override { return true; }
    int streamPeriodMs() const override { return 10; }
    bool stream(Request &, QByteArray &frame) override
    {
        if (!chatter)
            return false;
        frame = "~";
        return true;
    }
};

// A transport connected to the echo instrument.
struct Line
{
    std::shared_ptr<EchoProtocol> protocol = std::make_shared<EchoProtocol>();
    SimLinkServer sim{protocol};
    TransportHarness transport;
    ToolComm *comm = transport.comm;

    bool open()
    {
        if (!sim.startTcp())
            return false;
        transport.open(ToolComm::linkTcp(), QStringLiteral("127.0.0.1"), sim.port());
        QElapsedTimer t;
        t.start();
        while (!comm->IsConnected() && t.elapsed() < 10000)
            QThread::msleep(5);
        return comm->IsConnected();
    }
    // One line sent; its reply, as the next read finds it.
    QByteArray ask(const QByteArray &line)
    {
        comm->ClearReadBuffer();
        transport.write(line + "\n");
        QElapsedTimer t;
        t.start();
        while (!comm->GetReadBuffer().endsWith('\n') && t.elapsed() < 10000)
            QThread::msleep(5);
        return comm->TakeReadBuffer();
    }
};

} // namespace

class TstQuietLine : public QObject
{
    Q_OBJECT
private slots:
    void lateReplyInPiecesIsThrownAwayWhole();
    void chatterIsGivenUpOnAtTheCap();
    void nothingToWaitFor();
};

// The reply to the failed try trickles in byte by byte, its last bytes
// well after `quietMs` from the failure: the quiet counts from the last byte,
// so the whole reply is thrown away and the next request reads its own.
void TstQuietLine::lateReplyInPiecesIsThrownAwayWhole()
{
    Line line;
    QVERIFY(line.open());
    const QByteArray late = "re:channel-1";
    line.sim.injectFault(SimFault::split(1, 40).onCommand("channel-1"));

    QuietLine quiet(line.comm);
    line.comm->ClearReadBuffer();
    line.transport.write("channel-1\n");
    quiet.markUnanswered(); // the reader gave up at once
    LogCapture log;
    quiet.settle(300, 20000); // 13 bytes 40 ms apart: about 520 ms of trickle

    QVERIFY(!quiet.pending());
    QVERIFY(Timing::nowMs() >= line.comm->LastReceiveMs() + 300);
    QCOMPARE(line.comm->GetReadBuffer(), QByteArray());
    const QString thrown = QString::fromLatin1((late + "\n").toHex(' ')).toUpper();
    QVERIFY2(log.contains(QStringLiteral("丢弃迟到数据： \"%1\"").arg(thrown)), qPrintable(log.lines().join('\n')));
    QCOMPARE(line.ask("channel-2"), QByteArray("re:channel-2\n"));
}

// A line that keeps talking: the wait ends at the cap instead of holding
// the conversation (and the operator's window) for good.
void TstQuietLine::chatterIsGivenUpOnAtTheCap()
{
    Line line;
    QVERIFY(line.open());
    line.protocol->chatter = true;
    QTRY_VERIFY(!line.comm->GetReadBuffer().isEmpty());

    QuietLine quiet(line.comm);
    quiet.markUnanswered();
    const qint64 start = Timing::nowMs();
    LogCapture log;
    quiet.settle(200, 600);
    QVERIFY(Timing::nowMs() - start >= 600);
    QVERIFY(!quiet.pending());
    QVERIFY2(log.contains(QStringLiteral("丢弃迟到数据： \"7E 0A 7E 0A")), qPrintable(log.lines().join(QLatin1Char('\n'))));
}

// Without an unanswered try the buffer is left alone; on a closed link the
// wait is kept for the request after the next open.
void TstQuietLine::nothingToWaitFor()
{
    Line line;
    QVERIFY(line.open());
    QuietLine quiet(line.comm);
    line.transport.write("hello\n");
    QTRY_COMPARE(line.comm->GetReadBuffer(), QByteArray("re:hello\n"));
    quiet.settle(5000, 5000);
    QCOMPARE(line.comm->GetReadBuffer(), QByteArray("re:hello\n"));

    line.transport.close();
    QTRY_VERIFY(!line.comm->IsConnected());
    quiet.markUnanswered();
    quiet.settle(5000, 5000);
    QVERIFY(quiet.pending());
}

QTEST_GUILESS_MAIN(TstQuietLine)
#include "tst_quietline.moc"
