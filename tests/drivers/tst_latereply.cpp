// A reply that comes after the driver gave up on it must never answer a
// later request. Nothing in a reply ties it to its request (every Modbus TCP
// transaction identifier is 0), so a late frame of the same length would
// pass every check: channel 2 would get channel 1's coefficients, a
// temperature block would be read as resistances. The simulator answers one
// request late, or keeps answering late, while the driver moves on; every
// call must give either its own values or false.
#include "ArvelConstants.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "CollectionArvel_RTD_36CH.h"
#include "DriverRig.h"

#include <functional>

namespace {

// Slow enough that the margins stay wide on a loaded machine: the late reply
// lands 550-850 protocol ms (110-170 ms real) before the drain after the
// failed try would stop waiting for it.
constexpr double kSpeedUp = 5.0;

// One kind of conversation, called again and again.
struct Conversation
{
    SimServer *sim = nullptr;
    // The values the i-th call read, as text; empty when it returned false.
    std::function<QString(int)> call;
    // What call i must give: expected[i % size].
    QStringList expected;
    int firstRegister = 0;   // start register of the conversation's first request
    int replyWaitMs = 0;     // how long one try waits for its reply
    // A slow line: replies to requests from slowRegister (-1: all) take
    // slowMs. The late reply is timed to land while the driver waits for such
    // a reply to a later request - the moment it would be taken for it.
    int slowRegister = -1;
    int slowMs = 300;
    int lateMs = 0;          // when the late reply to the first request comes
    std::shared_ptr<void> rig;
};

QString joined(const QList<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v, 'g', 17);
    return parts.join(QLatin1Char(','));
}

template <class Dev>
std::shared_ptr<DriverRig<Dev>> startRig(const char *model, const QString &kind)
{
    auto rig = std::make_shared<DriverRig<Dev>>(QString::fromLatin1(model));
    if (!rig->start(kind) || !rig->open())
        return nullptr;
    return rig;
}

// Coefficient blocks of channels 1-3, read one channel after the other as
// the channel pages do.
bool coefficients(const QString &kind, Conversation &c)
{
    auto rig = startRig<CollectionArvel_12NTC_4RH>(Arvel::Model12Ntc4Rh, kind);
    if (!rig)
        return false;
    for (int n = 1; n <= 3; ++n)
        for (int k = 0; k < 4; ++k)
            rig->sim.registers().setFloat64(Arvel::RegCoefficientBase + 16 * (n - 1) + 4 * k,
                                            100.0 * n + k + 0.25);
    CollectionArvel_12NTC_4RH *dev = rig->dev.get();
    c.call = [dev](int i) {
        Struct_Channel ch;
        ch.channel = i % 3 + 1;
        ch.Range = QStringLiteral("R(T)");
        if (!dev->GetChannelParameter(ch))
            return QString();
        return QStringList{ch.A_C0, ch.B_C1, ch.C_C2, ch.D_C3}.join(QLatin1Char(','));
    };
    c.firstRegister = Arvel::RegCoefficientBase;
    c.replyWaitMs = 3000;
    // The next channel's request goes out at once; its reply takes 300 ms.
    c.lateMs = 3000 + 150;
    c.sim = &rig->sim;
    c.rig = rig;
    return true;
}

// A scan of a value channel and a resistance channel: two register reads of
// the same length, one right after the other.
bool registerScan(const QString &kind, Conversation &c)
{
    auto rig = startRig<CollectionArvel_12NTC_4RH>(Arvel::Model12Ntc4Rh, kind);
    if (!rig)
        return false;
    CollectionArvel_12NTC_4RH *dev = rig->dev.get();
    if (!dev->SetCollect(QStringLiteral("标准"), 1,
                         {makeChannel(1, QString(), QString(), QString(), QStringLiteral("℃")),
                          makeChannel(2, QString(), QString(), QString(), QStringLiteral("Ω"))}))
        return false;
    c.call = [dev](int) {
        QList<double> values;
        return dev->ReadOneScan(values) ? joined(values) : QString();
    };
    c.firstRegister = Arvel::RegValueBase;
    c.replyWaitMs = 3000;
    // The second try of the value read goes out after the 300 ms pause and
    // is answered at once; 30 ms later the resistance read, answered 300 ms
    // after that.
    c.slowRegister = Arvel::RegResistanceBase;
    c.lateMs = 3000 + 300 + 30 + 120;
    c.sim = &rig->sim;
    c.rig = rig;
    return true;
}

// The same scan on a block-read collector: a temperature block, then a
// resistance block of the same size.
bool blockScan(const QString &kind, Conversation &c)
{
    auto rig = startRig<CollectionArvel_RTD_36CH>(Arvel::ModelRtd36, kind);
    if (!rig)
        return false;
    CollectionArvel_RTD_36CH *dev = rig->dev.get();
    if (!dev->SetCollect(QStringLiteral("慢速"), 1,
                         {makeChannel(1, QString(), QString(), QString(), QStringLiteral("℃")),
                          makeChannel(2, QString(), QString(), QString(), QStringLiteral("Ω"))}))
        return false;
    c.call = [dev](int) {
        QList<double> values;
        return dev->ReadOneScan(values) ? joined(values) : QString();
    };
    c.firstRegister = Arvel::Block36TempStart;
    c.replyWaitMs = 1000;
    // Second try of the temperature block after 100 ms, then the resistance
    // block, answered 300 ms later.
    c.slowRegister = Arvel::Block36ResistanceStart;
    c.lateMs = 1000 + 100 + 150;
    c.sim = &rig->sim;
    c.rig = rig;
    return true;
}

} // namespace

class TstLateReply : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void lateReplyAnswersNothingElse_data();
    void lateReplyAnswersNothingElse();
};

void TstLateReply::lateReplyAnswersNothingElse_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("conversation");
    // Both links in RTU framing, and Modbus TCP framing.
    for (const char *kind : {"tcp", "pty", "mbap"})
        for (const char *conversation : {"coefficients", "register scan", "block scan"})
            QTest::addRow("%s %s", kind, conversation)
                << QString::fromLatin1(kind) << QString::fromLatin1(conversation);
}

void TstLateReply::lateReplyAnswersNothingElse()
{
    QFETCH(QString, kind);
    QFETCH(QString, conversation);
    if (kind.startsWith("pty") && QStandardPaths::findExecutable("socat").isEmpty())
        QSKIP("socat pty pair not available");
    Conversation c;
    QVERIFY(conversation == "coefficients" ? coefficients(kind, c)
            : conversation == "register scan" ? registerScan(kind, c)
                                               : blockScan(kind, c));
    const bool scan = conversation != "coefficients";

    // What the calls give on a quiet line. They must differ from each other
    // (channel from channel, temperature from resistance), or a stale answer
    // could not be told from the right one.
    for (int n = 0; n < 3; ++n)
        c.expected << c.call(n);
    QVERIFY(!c.expected.contains(QString()));
    if (!scan) {
        QCOMPARE(QSet<QString>(c.expected.begin(), c.expected.end()).size(), 3);
    } else {
        QCOMPARE(c.expected.count(c.expected.first()), 3);
        c.expected = QStringList{c.expected.first()};
        QVERIFY(c.expected.first().section(',', 0, 0) != c.expected.first().section(',', 1, 1));
    }

    int i = 0;
    // One call: empty when it gave its own values (or, unless mustAnswer,
    // false), else what went wrong.
    auto checkedCall = [&](bool mustAnswer) {
        const QString got = c.call(i);
        const QString want = c.expected.at(i % c.expected.size());
        ++i;
        if (!got.isEmpty() && got != want)
            return QStringLiteral("call %1 got %2, its own values are %3").arg(i - 1).arg(got, want);
        if (mustAnswer && got.isEmpty())
            return QStringLiteral("call %1 failed").arg(i - 1);
        return QString();
    };
    QString error;

    // One reply comes after the driver gave up on it, while the driver waits
    // for the reply to a later request of the same length.
    SimFault slow = SimFault::late(Timing::realMs(c.slowMs), SimFault::Always);
    if (c.slowRegister >= 0)
        slow = slow.onRegister(c.slowRegister);
    c.sim->injectFault(slow);
    const int extraMs = c.slowRegister >= 0 ? c.lateMs : c.lateMs - c.slowMs;
    c.sim->injectFault(SimFault::late(Timing::realMs(extraMs)).onRegister(c.firstRegister));
    error = checkedCall(false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Calls go on until the late reply has surely landed; each of them is
    // answered by its own reply.
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < 3 || t.elapsed() < Timing::realMs(c.lateMs); ++n) {
        error = checkedCall(true);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QCOMPARE(c.sim->pendingFaults(), 1); // the slow line only

    // The module keeps answering late; replies to requests that come
    // meanwhile queue behind the late one. Nothing is answered in time.
    c.sim->clearFaults();
    c.sim->injectFault(SimFault::lagging(Timing::realMs(c.replyWaitMs + 100), SimFault::Always));
    for (int n = 0; n < (scan ? 1 : 2); ++n) {
        error = checkedCall(false);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // In time again: the stale replies still on their way are discarded and
    // the calls are answered again.
    c.sim->clearFaults();
    bool answered = false;
    for (int n = 0; n < 3 && !answered; ++n) {
        const QString got = c.call(i);
        const QString want = c.expected.at(i % c.expected.size());
        ++i;
        QVERIFY2(got.isEmpty() || got == want, qPrintable(got + " instead of " + want));
        answered = !got.isEmpty();
    }
    QVERIFY(answered);
    error = checkedCall(true);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

QTEST_GUILESS_MAIN(TstLateReply)
#include "tst_latereply.moc"
