// daq-sim: serves simulated instruments so the program can be tried by hand.
//
//   daq-sim --list
//   daq-sim --model Arvel-12-4 [--tcp <port> | --pty [--baud <rate>]] [--rtu | --mbap] [--address <hex>]
//   daq-sim --model Fenwy-VS [--tcp <port> | --pty [--baud <rate>]]
//   daq-sim --model Fenwy-HT --write-file <path> [--records <n>] [--interval <ms>]
//   daq-sim --source Velko|Nurab [--tcp <port> | --pty] [--fault <name>]...
//   daq-sim --reference [--tcp <port> | --pty]
//   daq-sim --bench Arvel-RTD|Arvel [--source Velko|Nurab] [--pty] [--fault <name>]...
//   [--speed <factor>]: the simulated clock (thermal model, reading period) runs faster
//
// Prints the TCP port or the pty path of each instrument it serves, then
// runs until killed; with --write-file it writes a data file as the
// collector records it and ends.

#include "SimBench.h"
#include "SimIlvane.h"
#include "SimRecordedFile.h"
#include "SimServer.h"
#include "SimSource.h"
#include "SimText.h"
#include "Timing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <csignal>
#include <memory>
#include <cstdio>

namespace {

// Set by the signal handler and read only by the poll timer in serve(). The handler only sets the
// flag, and the event loop is left from that timer at most about 100 ms later.
std::atomic<bool> quitRequested{false};

// Installed for SIGINT and SIGTERM by serve(). It touches nothing but the flag.
void onSignal(int) { quitRequested = true; }

// Prints the message to stderr after the program name and returns 1, so main can end with `return
// fail(...)` and a nonzero exit code. startLink ignores the result and returns false instead.
int fail(const QString &text)
{
    std::fprintf(stderr, "daq-sim: %s\n", qPrintable(text));
    return 1;
}

// The names accepted by --fault, in the order applySourceFault tests them. The list is used only
// to build the error message, so a new fault must be added both here and in applySourceFault.
const QStringList SourceFaults{QStringLiteral("never-stable"), QStringLiteral("unconfirmed"),
                               QStringLiteral("no-reply"), QStringLiteral("garbage")};

// A source fault by name; false for an unknown name.
bool applySourceFault(SimSourceServer &source, const QString &name)
{
    // Two faults change the source's own behaviour through setters. The other two are injected as
    // SimFault::Always, so they stay active for every request instead of being spent after one.
    if (name == QLatin1String("never-stable"))
        source.setNeverStable(true);
    else if (name == QLatin1String("unconfirmed"))
        source.setIgnoresSetPoint(true);
    else if (name == QLatin1String("no-reply"))
        source.injectFault(SimFault::noReply(SimFault::Always));
    else if (name == QLatin1String("garbage"))
        source.injectFault(SimFault::rawReply("#?~\x7f\r\n", SimFault::Always));
    else
        return false;
    // Reached for each known name. Several --fault options are applied one after another, so
    // faults combine.
    return true;
}

// Runs until SIGINT or SIGTERM, or until a pty it serves has ended.
int serve(QCoreApplication &app, const QList<SimLinkServer *> &ptyServers)
{
    // The handlers are installed only here, after the servers have started, so a signal during
    // setup still ends the process the default way.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Lives on this stack frame and stays alive because app.exec() below blocks until the loop
    // quits.
    QTimer poll;
    // Each tick first honours a pending signal, then checks every served pty. An empty path means
    // the pty pair has ended, and the run ends with exit code 1. The list is captured by value;
    // the servers belong to the caller and outlive exec().
    QObject::connect(&poll, &QTimer::timeout, &app, [ptyServers] {
        if (quitRequested) {
            QCoreApplication::quit();
            return;
        }
        for (SimLinkServer *server : ptyServers) {
            if (server->ptyPath().isEmpty()) {
                std::fprintf(stderr, "daq-sim: the pty pair has ended\n");
                QCoreApplication::exit(1);
                return;
            }
        }
    });
    poll.start(100);
    // Returns 0 after quit() from a signal, or 1 after exit(1) for an ended pty pair.
    return app.exec();
}

// Starts a server on TCP (port text, "" for a free port) or on a pty and
// prints "<label>tcp 127.0.0.1 <port>" or "<label>pty <path>".
bool startLink(SimLinkServer &server, bool pty, const QString &tcpPort, const QString &label)
{
    // On a pty the TCP port text is not used.
    if (pty) {
        if (!server.startPty()) {
            fail(server.errorString());
            return false;
        }
        std::printf("%spty %s\n", qPrintable(label), qPrintable(server.ptyPath()));
        return true;
    }
    bool ok = true;
    // An empty text asks for port 0. The port printed below is server.port(), so a caller passing
    // "" learns the port actually bound; "70000" is refused.
    const uint port = tcpPort.isEmpty() ? 0 : tcpPort.toUInt(&ok);
    // toUInt accepts values beyond 16 bits, so the range is checked before the narrowing cast
    // below.
    if (!ok || port > 65535) {
        fail(QStringLiteral("--tcp takes a port number, 0 to 65535"));
        return false;
    }
    if (!server.startTcp(quint16(port))) {
        fail(server.errorString());
        return false;
    }
    std::printf("%stcp 127.0.0.1 %u\n", qPrintable(label), unsigned(server.port()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("daq-sim"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated collector for trying the program without hardware."));
    p.addHelpOption();
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the simulated models."));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Model text to serve."),
                                   QStringLiteral("text"));
    const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Serve on this loopback TCP port (0: a free one)."),
                                 QStringLiteral("port"));
    const QCommandLineOption pty(QStringLiteral("pty"), QStringLiteral("Serve on a pseudo-terminal pair (socat)."));
    const QCommandLineOption rtu(QStringLiteral("rtu"), QStringLiteral("Modbus RTU framing with CRC (default)."));
    const QCommandLineOption mbap(QStringLiteral("mbap"), QStringLiteral("Modbus TCP framing (MBAP header)."));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Module address, two hex digits (default 01)."),
                                     QStringLiteral("hex"));
    const QCommandLineOption baud(QStringLiteral("baud"),
                                  QStringLiteral("With --pty: answer only while the line is set to this baud rate."),
                                  QStringLiteral("rate"));
    const QCommandLineOption source(QStringLiteral("source"),
                                    QStringLiteral("Serve a temperature source: Velko (dry block) or Nurab (bath, pty)."),
                                    QStringLiteral("kind"));
    const QCommandLineOption reference(QStringLiteral("reference"),
                                       QStringLiteral("Serve the reference thermometer's frames."));
    const QCommandLineOption bench(QStringLiteral("bench"),
                                   QStringLiteral("Serve a calibration bench: the source (Velko on TCP, Nurab on a pty) "
                                                  "driving a collector (Arvel-RTD or Arvel) on TCP."),
                                   QStringLiteral("model"));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("A source fault: never-stable, unconfirmed, no-reply, garbage."),
                                   QStringLiteral("name"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Run the simulated clock this many times faster (default 1)."),
                                   QStringLiteral("factor"));
    const QCommandLineOption writeFile(QStringLiteral("write-file"),
                                       QStringLiteral("Write a data file as the collector records it, then end."),
                                       QStringLiteral("path"));
    const QCommandLineOption records(QStringLiteral("records"), QStringLiteral("With --write-file: records (default 600)."),
                                     QStringLiteral("n"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("With --write-file: ms between records (default 1000)."),
                                      QStringLiteral("ms"));
    p.addOptions({list, model, tcp, pty, rtu, mbap, address, baud, source, reference, bench, fault, speed, writeFile,
                  records, interval});
    // process() handles --help itself and ends the program on an unknown option.
    p.process(app);

    // --list is handled before any other check, so it wins over every other option and returns 0
    // without serving anything.
    if (p.isSet(list)) {
        for (const SimModel &m : SimModels::all()) {
            std::printf("%s\t%d channels\t%s\n", qPrintable(m.name), m.channelCount,
                        qPrintable(m.description));
            if (!m.aliases.isEmpty())
                std::printf("\talso: %s\n", qPrintable(m.aliases.join(QStringLiteral(", "))));
        }
        for (const SimTextModel &m : SimTextModels::all()) {
            std::printf("%s\t%d channels\t%s (text commands)\n", qPrintable(m.name), m.channelCount,
                        qPrintable(m.description));
            if (!m.aliases.isEmpty())
                std::printf("\talso: %s\n", qPrintable(m.aliases.join(QStringLiteral(", "))));
        }
        std::printf("sources: %s (--source); benches: %s (--bench); the reference thermometer (--reference)\n",
                    qPrintable(SimSourceServer::kinds().join(QStringLiteral(", "))),
                    qPrintable(SimBench::models().join(QStringLiteral(", "))));
        return 0;
    }
    // The speed is set before any server exists. Only factors from 1 to 1000 pass, so "0.5" and
    // non-numbers end with an error.
    if (p.isSet(speed)) {
        bool ok = false;
        const double factor = p.value(speed).toDouble(&ok);
        if (!ok || factor < 1.0 || factor > 1000.0)
            return fail(QStringLiteral("--speed takes a factor from 1 to 1000"));
        Timing::setSpeedUp(factor);
    }
    // Checked for every mode, including --bench, which then ignores --tcp altogether.
    if (p.isSet(tcp) && p.isSet(pty))
        return fail(QStringLiteral("choose one of --tcp and --pty"));
    // --source counts as a mode of its own only without --bench, because with --bench it picks the
    // bench's source kind. So "--bench Arvel --source Nurab" counts 1, while "--model X --source
    // Velko" counts 2 and is refused.
    const int modes = int(p.isSet(model)) + int(p.isSet(bench)) + int(p.isSet(reference))
        + int(p.isSet(source) && !p.isSet(bench));
    if (modes > 1)
        return fail(QStringLiteral("choose one of --model, --source, --reference and --bench"));

    if (p.isSet(bench)) {
        // Without --source the bench uses a Velko source.
        const QString kind = p.isSet(source) ? p.value(source) : QStringLiteral("Velko");
        SimBench b(p.value(bench), kind);
        // The model name is checked against SimBench::models() first, so a bad model gets its own
        // message; any other invalid bench is reported as a bad source kind.
        if (!SimBench::models().contains(p.value(bench)))
            return fail(QStringLiteral("--bench takes %1").arg(SimBench::models().join(QStringLiteral(" or "))));
        if (!b.isValid())
            return fail(QStringLiteral("--source takes %1").arg(SimSourceServer::kinds().join(QStringLiteral(" or "))));
        // The faults go to the bench's source only; the collector gets none.
        for (const QString &name : p.values(fault))
            if (!applySourceFault(b.source(), name))
                return fail(QStringLiteral("--fault takes %1").arg(SourceFaults.join(QStringLiteral(", "))));
        // Both logs are capped because the process runs until it is killed.
        b.collector().setLogLimit(1000);
        b.source().setLogLimit(1000);
        // The bath speaks over a serial line only.
        const bool sourcePty = p.isSet(pty) || kind == QLatin1String("Nurab");
        // The collector always goes on a free TCP port. The source does too unless it is on a pty,
        // since --tcp is not passed on here. Each end prints its own labelled line.
        if (!startLink(b.collector(), false, QString(), QStringLiteral("collector %1 ").arg(b.model()))
            || !startLink(b.source(), sourcePty, QString(), QStringLiteral("source %1 ").arg(kind)))
            return 1;
        // The temperature printed is the bench's thermal model at start.
        std::printf("bench at %.3f degC, collector address %02X, RTU framing; set point, reference and "
                    "every channel follow the source\n",
                    b.thermal().temperature(), unsigned(b.collector().address()));
        // Flushed because stdout to a pipe is fully buffered: a parent process waiting for these
        // lines would otherwise see nothing while the program blocks in serve().
        std::fflush(stdout);
        // Only the source can be on a pty, so only it is watched for an ended pair.
        QList<SimLinkServer *> ptys;
        if (sourcePty)
            ptys << &b.source();
        return serve(app, ptys);
    }
    if (p.isSet(source)) {
        SimSourceServer server(p.value(source));
        if (!server.isValid())
            return fail(QStringLiteral("--source takes %1").arg(SimSourceServer::kinds().join(QStringLiteral(" or "))));
        // Faults are applied before the link starts, so the first client already meets them.
        for (const QString &name : p.values(fault))
            if (!applySourceFault(server, name))
                return fail(QStringLiteral("--fault takes %1").arg(SourceFaults.join(QStringLiteral(", "))));
        server.setLogLimit(1000);
        // A Nurab source always goes on a pty, even when --tcp is given; the port text is then not
        // used by startLink.
        const bool onPty = p.isSet(pty) || server.kind() == QLatin1String("Nurab");
        if (!startLink(server, onPty, p.value(tcp), QString()))
            return 1;
        std::printf("source %s at %.3f degC\n", qPrintable(server.kind()), server.thermal().temperature());
        std::fflush(stdout);
        QList<SimLinkServer *> ptys;
        if (onPty)
            ptys << &server;
        return serve(app, ptys);
    }
    if (p.isSet(reference)) {
        SimIlvaneServer server;
        server.setLogLimit(1000);
        // The reading is 25 degC plus a sine of amplitude 0.01 over Timing::nowMs(). Its period is
        // 2π × 10000 ms, about 63 s of that clock.
        server.setReading([] { return 25.0 + 0.01 * std::sin(Timing::nowMs() / 10000.0); });
        if (!startLink(server, p.isSet(pty), p.value(tcp), QString()))
            return 1;
        // Printed after the link line, so a parent reads the link line first.
        std::printf("reference thermometer: frames every 500 ms after its start command\n");
        std::fflush(stdout);
        QList<SimLinkServer *> ptys;
        if (p.isSet(pty))
            ptys << &server;
        return serve(app, ptys);
    }

    // Only --model remains here. The framing options are checked after it and only on this path,
    // so --rtu given with --bench or --source passes unnoticed.
    if (!p.isSet(model))
        return fail(QStringLiteral("--model, --source, --reference or --bench is required (see --list)"));
    if (p.isSet(rtu) && p.isSet(mbap))
        return fail(QStringLiteral("choose one of --rtu and --mbap"));

    // --write-file needs only a model name known to SimRecordedFile. --tcp, --pty and the framing
    // options are not used on this path.
    if (p.isSet(writeFile)) {
        SimRecordedFile file(p.value(model));
        if (!file.isValid())
            return fail(QStringLiteral("no recorded files for \"%1\"").arg(p.value(model)));
        bool ok = true;
        // The defaults are 600 records at 1000 ms. Zero is allowed for both; negatives and
        // non-numbers are refused below.
        const int count = p.isSet(records) ? p.value(records).toInt(&ok) : 600;
        bool ok2 = true;
        const int ms = p.isSet(interval) ? p.value(interval).toInt(&ok2) : 1000;
        if (!ok || !ok2 || count < 0 || ms < 0)
            return fail(QStringLiteral("--records and --interval take whole numbers"));
        // Whole seconds, so the times of every variant are exact.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 24 * 3600);
        QString error;
        // The file starts 24 hours before now, so the default 600 records at 1000 ms cover the
        // first ten minutes of that day and all lie in the past.
        if (!file.write(p.value(writeFile), count, start, ms, &error))
            return fail(error);
        std::printf("%s: %d records of %s\n", qPrintable(p.value(writeFile)), count, qPrintable(p.value(model)));
        return 0;
    }

    std::unique_ptr<SimLinkServer> server;
    QString framingText;
    // The Modbus table is checked first, so a name found in both tables would be served as Modbus.
    if (SimModels::find(p.value(model))) {
        // The unique_ptr owns the server from the next line on, so every early return below
        // deletes it.
        auto *modbus = new SimServer(p.value(model));
        server.reset(modbus);
        // RTU is used when neither --rtu nor --mbap is given.
        modbus->setFraming(p.isSet(mbap) ? SimServer::Framing::Mbap : SimServer::Framing::Rtu);
        if (p.isSet(address)) {
            bool ok = false;
            const QString text = p.value(address);
            // Parsed as hex: "0B" is 11 and "F7" is 247. Three digits are refused even when the
            // value fits, and 00 and anything above F7 are out of range.
            const uint a = text.toUInt(&ok, 16);
            if (!ok || text.size() > 2 || a < 1 || a > 247)
                return fail(QStringLiteral("--address takes two hex digits, 01 to F7"));
            modbus->setAddress(quint8(a));
        }
        // The address is printed as two upper-case hex digits, e.g. 11 as "0B", matching the form
        // --address takes.
        framingText = QStringLiteral("model %1, address %2, %3 framing")
                          .arg(modbus->model().name,
                               QStringLiteral("%1").arg(unsigned(modbus->address()), 2, 16, QLatin1Char('0')).toUpper(),
                               modbus->framing() == SimServer::Framing::Rtu ? QStringLiteral("RTU")
                                                                            : QStringLiteral("Modbus TCP"));
    } else if (SimTextModels::find(p.value(model))) {
        // Text models refuse the Modbus-only options rather than ignoring them.
        if (p.isSet(rtu) || p.isSet(mbap) || p.isSet(address))
            return fail(QStringLiteral("--rtu, --mbap and --address are for the Modbus collectors"));
        auto *text = new SimTextServer(p.value(model));
        server.reset(text);
        framingText = QStringLiteral("model %1, text commands").arg(text->model().name);
    } else {
        return fail(QStringLiteral("unknown model \"%1\" (see --list)").arg(p.value(model)));
    }
    SimLinkServer &sim = *server;
    sim.setLogLimit(1000);   // runs for hours; nobody reads the log here
    // --baud is valid only with --pty. The tests show setBaudRate(0) succeeds and leaves
    // baudRate() at 0, meaning any speed; that case is still refused here by the second check.
    if (p.isSet(baud)) {
        if (!p.isSet(pty))
            return fail(QStringLiteral("--baud needs --pty"));
        if (!sim.setBaudRate(p.value(baud).toInt()) || sim.baudRate() == 0)
            return fail(QStringLiteral("--baud takes a standard rate, 1200 to 230400"));
    }

    // The same steps as startLink, but with no label, and the port text read from --tcp directly.
    if (p.isSet(pty)) {
        if (!sim.startPty())
            return fail(sim.errorString());
        std::printf("pty %s\n", qPrintable(sim.ptyPath()));
    } else {
        bool ok = true;
        const uint port = p.isSet(tcp) ? p.value(tcp).toUInt(&ok) : 0;
        if (!ok || port > 65535)
            return fail(QStringLiteral("--tcp takes a port number, 0 to 65535"));
        if (!sim.startTcp(quint16(port)))
            return fail(sim.errorString());
        std::printf("tcp 127.0.0.1 %u\n", unsigned(sim.port()));
    }
    // The framing line follows the link line, with the baud rate appended only when one is set.
    std::printf("%s", qPrintable(framingText));
    if (sim.baudRate() != 0)
        std::printf(", %d baud", sim.baudRate());
    std::printf("\n");
    std::fflush(stdout);
    // Live values run only in this mode and start after the link is up. The executable test relies
    // on this, expecting channel 1 to have moved off its default by its first read.
    sim.setLiveValues(true, 500);
    QList<SimLinkServer *> ptys;
    if (p.isSet(pty))
        ptys << &sim;
    // When serve returns, the unique_ptr destroys the server before main ends.
    return serve(app, ptys);   // ~SimServer ends socat
}
