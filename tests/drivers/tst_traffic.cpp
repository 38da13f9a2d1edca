// The wire traffic of every collector model the registry builds, against
// a recording made once and kept under tests/drivers/traffic/: one fixed
// script (open, identify, read and write channels, set collect, three scans,
// read and write coefficients and settings) runs over RTU and over Modbus TCP
// framing (Modbus collectors) or over a TCP link (text-command collectors),
// and the simulator's log of the requests - framing included, hex for
// frames, the command lines as text - together with what each operation
// answered must match the recording byte for byte. A change of the driver code that is meant to change nothing on
// the wire keeps this test green; any other change shows up as a diff.
//
// To record anew (only when a change of the traffic is intended):
//   DAQ_RECORD_TRAFFIC=1 ctest -R tst_traffic
// writes the files into the source tree; review the diff before committing.
#include "Collection.h"
#include "ModelRegistry.h"
#include "SimServer.h"
#include "SimText.h"
#include "TestParts.h"
#include "Timing.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// The script's protocol waits (setting pauses, reply timeouts of a refused
// framing) run this many times faster. Moderately: a reply that a loaded
// machine delays past its shortened timeout would be retried, and that
// retry would show up as changed traffic.
constexpr double kSpeedUp = 10.0;

QString trafficDir()
{
    return qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/drivers/traffic");
}

QString fileName(const QString &model)
{
    return trafficDir() + QLatin1Char('/') + model + QStringLiteral(".txt");
}

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

QString channelText(const Struct_Channel &c)
{
    return QStringList{QString::number(c.channel), c.Type, c.Range, c.Wire, c.Unit}.join(QLatin1Char(','));
}

QString channelsText(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << channelText(c);
    return out.join(QLatin1Char(';'));
}

QString coefficientsText(const Struct_Channel &c)
{
    return QStringList{c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6, number(c.MX_B_M),
                       number(c.MX_B_B), c.Parameter1, c.Parameter2}
        .join(QLatin1Char(','));
}

QString valuesText(const QList<double> &values)
{
    QStringList out;
    for (double v : values)
        out << number(v);
    return out.join(QLatin1Char(','));
}

QString yes(bool ok)
{
    return ok ? QStringLiteral("true") : QStringLiteral("false");
}

// A logged request: a frame as upper-case hex, a command line as its text
// with the line end and any other control byte escaped.
QString requestText(const QByteArray &request, bool lines)
{
    if (!lines)
        return QString::fromLatin1(request.toHex()).toUpper();
    QString out;
    for (char c : request) {
        if (c == '\r')
            out += QStringLiteral("\\r");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (quint8(c) < 0x20 || quint8(c) >= 0x7F)
            out += QStringLiteral("\\x%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
        else
            out += QLatin1Char(c);
    }
    return out;
}

// One run of the script: each step names the operation, lists the requests
// it sent (hex, framing included) and what it answered.
class Script
{
public:
    // scanRequest: the line RequestData sends that no reply waits for (empty: none).
    Script(Collection &dev, SimLinkServer &sim, bool lines, const QByteArray &scanRequest = QByteArray())
        : dev_(dev), sim_(sim), lines_text_(lines), scanRequest_(scanRequest)
    {
    }

    QStringList run()
    {
        QString result;
        const bool opened = dev_.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"),
                                      QString::number(sim_.port()), result);
        step(QStringLiteral("Open"), yes(opened) + QLatin1Char(' ') + result);
        if (!opened)
            return lines_;

        QString serial, version, address, baud, ip, mask, port, filter;
        bool ok = dev_.GetParameters(serial, version, address, baud, ip, mask, port, filter);
        step(QStringLiteral("GetParameters"),
             yes(ok) + QLatin1Char(' ')
                 + QStringList{serial, version, address, baud, ip, mask, port, filter}.join(QLatin1Char(',')));

        QList<Struct_Channel> channels;
        ok = dev_.GetChannels(channels);
        step(QStringLiteral("GetChannels"), yes(ok) + QLatin1Char(' ') + channelsText(channels));

        // Every channel, its function, wiring and unit rotating through what
        // the model offers (refused by a module that keeps one function).
        QString message;
        const QList<Struct_Channel> rotating = configuration(1, 0);
        ok = dev_.SetChannels(rotating, message);
        step(QStringLiteral("SetChannels rotating"), yes(ok) + QLatin1Char(' ') + message);

        // Every other channel, one function per type.
        message.clear();
        const QList<Struct_Channel> alternate = configuration(2, -1);
        ok = dev_.SetChannels(alternate, message);
        step(QStringLiteral("SetChannels alternate"), yes(ok) + QLatin1Char(' ') + message);

        QList<Struct_Channel> back = alternate;
        ok = dev_.GetChannels(back);
        step(QStringLiteral("GetChannels"), yes(ok) + QLatin1Char(' ') + channelsText(back));

        const QStringList speeds = dev_.GetSpeedList();
        ok = dev_.SetCollect(speeds.value(speeds.size() - 1), 1.0, back);
        step(QStringLiteral("SetCollect"), yes(ok));

        QList<double> values;
        ok = dev_.ReadScan(values);
        step(QStringLiteral("ReadScan"), yes(ok) + QLatin1Char(' ') + valuesText(values));
        for (int i = 0; i < 2; ++i) {
            ok = dev_.RequestData();
            if (!scanRequest_.isEmpty())
                awaitUnanswered(scanRequest_);
            // A Modbus trigger waits for no answer: what it sent may not have
            // reached the simulator's log yet, so it is listed with the read
            // that follows.
            step(QStringLiteral("RequestData"), yes(ok), lines_text_);
            values.clear();
            ok = dev_.ReadOneScan(values);
            step(QStringLiteral("ReadOneScan"), yes(ok) + QLatin1Char(' ') + valuesText(values));
        }

        if (!back.isEmpty()) {
            for (const Struct_Channel &chosen : {back.first(), back.last()}) {
                Struct_Channel c = chosen;
                ok = dev_.GetChannelParameter(c);
                step(QStringLiteral("GetChannelParameter %1").arg(c.channel),
                     yes(ok) + QLatin1Char(' ') + coefficientsText(c));
                c.MX_B_M = 2.0f;
                c.MX_B_B = -0.5f;
                ok = dev_.SetChannelParameter(c);
                step(QStringLiteral("SetChannelParameter %1").arg(c.channel), yes(ok));
            }
        }

        message.clear();
        ok = dev_.SetParameters(address, baud, QStringLiteral("10.0.0.9"), mask, port, filter, message);
        if (lines_text_)
            awaitUnanswered("SYST:NET:IP 10.0.0.9");
        step(QStringLiteral("SetParameters"), yes(ok) + QLatin1Char(' ') + message);

        ok = dev_.Close();
        step(QStringLiteral("Close"), yes(ok));
        return lines_;
    }

private:
    // Channels 1, 1 + every, ... of the model; rotation 0: the k-th listed
    // takes the k-th function, wiring and unit (cycling); -1: the last
    // function and the first wiring of its type, units still cycling.
    QList<Struct_Channel> configuration(int every, int rotation)
    {
        QList<Struct_Channel> list;
        const QStringList numbers = dev_.GetChannelList();
        for (int i = 0; i < numbers.size(); i += every) {
            Struct_Channel c;
            c.channel = numbers[i].toInt();
            c.Type = dev_.GetTypeList(c.channel).value(0);
            const QStringList ranges = dev_.GetRangeList(c.Type);
            const QStringList wires = dev_.GetWireList(c.Type);
            const QStringList units = dev_.GetUnitList(c.Type);
            const int k = list.size();
            if (rotation == 0) {
                c.Range = ranges.value(k % qMax(1, ranges.size()));
                c.Wire = wires.value(k % qMax(1, wires.size()));
            } else {
                c.Range = ranges.value(ranges.size() - 1);
                c.Wire = wires.value(0);
            }
            c.Unit = units.value(k % qMax(1, units.size()));
            list << c;
        }
        return list;
    }

    // A command that is not answered (it changes the link in use) is
    // logged whenever it arrives: wait for it, so it lands in its own step.
    void awaitUnanswered(const QByteArray &prefix)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            for (const QByteArray &r : sim_.requests())
                if (r.startsWith(prefix))
                    return;
            QTest::qWait(10);
        }
    }

    void step(const QString &name, const QString &answer, bool listRequests = true)
    {
        lines_ << QStringLiteral("> ") + name;
        if (listRequests) {
            for (const QByteArray &r : sim_.requests())
                lines_ << requestText(r, lines_text_);
            sim_.clearRequests();
        }
        lines_ << QStringLiteral("= ") + answer;
    }

    Collection &dev_;
    SimLinkServer &sim_;
    bool lines_text_;
    QByteArray scanRequest_;
    QStringList lines_;
};

QStringList record(const QString &model, SimLinkServer &sim, bool textLines,
                   const QByteArray &scanRequest = QByteArray())
{
    if (!sim.startTcp())
        return {QStringLiteral("simulator: ") + sim.errorString()};
    std::unique_ptr<Collection> dev(CreateCollection(model));
    QStringList lines = Script(*dev, sim, textLines, scanRequest).run();
    // A request that made no frame in this framing is logged once the line
    // has been quiet for a moment, or when the link closes: the driver has
    // closed, so wait until the simulator has seen it close.
    if (!QTest::qWaitFor([&sim] { return sim.connectionCount() == 0; }, 10000))
        lines << QStringLiteral("simulator: the link is still open");
    for (const QByteArray &r : sim.requests())
        lines << requestText(r, textLines);
    return lines;
}

QStringList record(const QString &model, SimServer::Framing framing)
{
    SimServer sim(model);
    sim.setFraming(framing);
    return record(model, sim, false);
}

QStringList transcript(const QString &model)
{
    if (SimTextModels::find(model)) {
        SimTextServer sim(model);
        QStringList lines{QStringLiteral("# %1, text lines over TCP").arg(model)};
        return lines << record(model, sim, true, sim.model().scanRequest);
    }
    QStringList lines{QStringLiteral("# %1, RTU framing").arg(model)};
    lines << record(model, SimServer::Framing::Rtu);
    lines << QStringLiteral("# %1, Modbus TCP framing").arg(model);
    lines << record(model, SimServer::Framing::Mbap);
    return lines;
}

} // namespace

class TstTraffic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    void everyModel_data();
    void everyModel();
};

void TstTraffic::everyModel_data()
{
    QTest::addColumn<QString>("model");
    // CTest runs the suite in n parts side by side: the k-th of every n models.
    const TestParts::Part part = TestParts::current();
    int built = 0;
    for (const QString &model : GetDefaultModelList()) {
        std::unique_ptr<Collection> dev(CreateCollection(model));
        if (!dev)
            continue;
        if (part.takes(built++))
            QTest::newRow(qPrintable(model)) << model;
    }
    QVERIFY(built >= part.n);
}

void TstTraffic::everyModel()
{
    QFETCH(QString, model);
    QVERIFY2(SimModels::find(model) || SimTextModels::find(model), qPrintable(model + " has no simulator row"));
    const QStringList lines = transcript(model);
    const QString path = fileName(model);

    if (qEnvironmentVariableIsSet("DAQ_RECORD_TRAFFIC")) {
        QDir().mkpath(trafficDir());
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        QSKIP("recorded");
    }

    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path + " missing: record it (see the top of this file)"));
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line that differs, with its step, so a failure says where.
    const auto firstDifference = [&expected](const QString &model, const QStringList &got) {
        QString stepName;
        for (int i = 0; i < qMax(got.size(), expected.size()); ++i) {
            const QString now = got.value(i);
            const QString want = expected.value(i);
            if (want.startsWith(QLatin1String("> ")) || want.startsWith(QLatin1String("# ")))
                stepName = want;
            if (now != want)
                return QStringLiteral("%1, line %2 (%3):\n  recorded: %4\n  now:      %5")
                    .arg(model)
                    .arg(i + 1)
                    .arg(stepName, want, now);
        }
        return QString();
    };
    // A reply that a starved machine delays past its shortened timeout is
    // retried by the driver, and the retry shows up as changed traffic. Such
    // a hiccup does not come back on every attempt; a changed driver does.
    QString difference = firstDifference(model, lines);
    for (int attempt = 2; attempt <= 3 && !difference.isEmpty(); ++attempt) {
        qWarning().noquote() << "traffic differed, attempt" << attempt << "of 3:" << difference;
        difference = firstDifference(model, transcript(model));
    }
    if (!difference.isEmpty())
        QFAIL(qPrintable(difference));
}

QTEST_GUILESS_MAIN(TstTraffic)
#include "tst_traffic.moc"
