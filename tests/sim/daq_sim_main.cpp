// daq-sim: serves a simulated collector so the program can be tried by hand.
//
//   daq-sim --list
//   daq-sim --model Arvel-12-4 [--tcp <port> | --pty [--baud <rate>]] [--rtu | --mbap] [--address <hex>]
//   daq-sim --model Fenwy-VS [--tcp <port> | --pty [--baud <rate>]]
//   daq-sim --model Hestra-L [--boards 0,1,2,-,...] [--tcp <port> | --pty]
//   daq-sim --model Lurren [--merged-scan] [--tcp <port> | --pty]
//   daq-sim --model Fenwy-HT --write-file <path> [--records <n>] [--interval <ms>]
//
// Prints the TCP port or the pty path it serves, then runs until killed;
// with --write-file it writes a data file as the collector records it and ends.

#include "SimHestraL.h"
#include "SimLurren.h"
#include "SimRecordedFile.h"
#include "SimServer.h"
#include "SimText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <memory>
#include <cstdio>

namespace {

std::atomic<bool> quitRequested{false};

void onSignal(int) { quitRequested = true; }

int fail(const QString &text)
{
    std::fprintf(stderr, "daq-sim: %s\n", qPrintable(text));
    return 1;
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
    const QCommandLineOption writeFile(QStringLiteral("write-file"),
                                       QStringLiteral("Write a data file as the collector records it, then end."),
                                       QStringLiteral("path"));
    const QCommandLineOption records(QStringLiteral("records"), QStringLiteral("With --write-file: records (default 600)."),
                                     QStringLiteral("n"));
    const QCommandLineOption interval(QStringLiteral("interval"),
                                      QStringLiteral("With --write-file: ms between records (default 1000)."),
                                      QStringLiteral("ms"));
    const QCommandLineOption boards(QStringLiteral("boards"),
                                    QStringLiteral("Hestra-L: the slots, one entry each: a board family code "
                                                   "(0 thermistor, 1 platinum, 2 thermocouple) or - for an empty slot."),
                                    QStringLiteral("list"));
    const QCommandLineOption mergedScan(QStringLiteral("merged-scan"),
                                        QStringLiteral("Lurren: send the scan acknowledgement and the scan line in one chunk."));
    p.addOptions({list, model, tcp, pty, rtu, mbap, address, baud, writeFile, records, interval, boards, mergedScan});
    p.process(app);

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
        return 0;
    }
    if (!p.isSet(model))
        return fail(QStringLiteral("--model is required (see --list)"));
    if (p.isSet(tcp) && p.isSet(pty))
        return fail(QStringLiteral("choose one of --tcp and --pty"));
    if (p.isSet(rtu) && p.isSet(mbap))
        return fail(QStringLiteral("choose one of --rtu and --mbap"));

    if (p.isSet(writeFile)) {
        SimRecordedFile file(p.value(model));
        if (!file.isValid())
            return fail(QStringLiteral("no recorded files for \"%1\"").arg(p.value(model)));
        bool ok = true;
        const int count = p.isSet(records) ? p.value(records).toInt(&ok) : 600;
        bool ok2 = true;
        const int ms = p.isSet(interval) ? p.value(interval).toInt(&ok2) : 1000;
        if (!ok || !ok2 || count < 0 || ms < 0)
            return fail(QStringLiteral("--records and --interval take whole numbers"));
        // Whole seconds, so the times of every variant are exact.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 24 * 3600);
        QString error;
        if (!file.write(p.value(writeFile), count, start, ms, &error))
            return fail(error);
        std::printf("%s: %d records of %s\n", qPrintable(p.value(writeFile)), count, qPrintable(p.value(model)));
        return 0;
    }

    std::unique_ptr<SimLinkServer> server;
    QString framingText;
    if (SimModels::find(p.value(model))) {
        auto *modbus = new SimServer(p.value(model));
        server.reset(modbus);
        modbus->setFraming(p.isSet(mbap) ? SimServer::Framing::Mbap : SimServer::Framing::Rtu);
        if (p.isSet(address)) {
            bool ok = false;
            const QString text = p.value(address);
            const uint a = text.toUInt(&ok, 16);
            if (!ok || text.size() > 2 || a < 1 || a > 247)
                return fail(QStringLiteral("--address takes two hex digits, 01 to F7"));
            modbus->setAddress(quint8(a));
        }
        framingText = QStringLiteral("model %1, address %2, %3 framing")
                          .arg(modbus->model().name,
                               QStringLiteral("%1").arg(unsigned(modbus->address()), 2, 16, QLatin1Char('0')).toUpper(),
                               modbus->framing() == SimServer::Framing::Rtu ? QStringLiteral("RTU")
                                                                            : QStringLiteral("Modbus TCP"));
    } else if (SimTextModels::find(p.value(model))) {
        if (p.isSet(rtu) || p.isSet(mbap) || p.isSet(address))
            return fail(QStringLiteral("--rtu, --mbap and --address are for the Modbus collectors"));
        auto *text = new SimTextServer(p.value(model));
        server.reset(text);
        framingText = QStringLiteral("model %1, text commands").arg(text->model().name);
        if (p.isSet(boards)) {
            if (!text->hestra())
                return fail(QStringLiteral("--boards is for the Hestra-L card cage"));
            QList<int> families;
            for (const QString &entry : p.value(boards).split(QLatin1Char(','))) {
                bool ok = false;
                const int code = entry == QLatin1String("-") ? -1 : entry.toInt(&ok);
                if ((entry != QLatin1String("-") && (!ok || code < 0 || code > 2)) || families.size() >= 99)
                    return fail(QStringLiteral("--boards takes up to 99 entries of 0, 1, 2 or -"));
                families << code;
            }
            text->hestra()->setSlots(families);
            framingText += QStringLiteral(", slots %1").arg(p.value(boards));
        }
        if (p.isSet(mergedScan)) {
            if (!text->lurren())
                return fail(QStringLiteral("--merged-scan is for the Lurren readout"));
            text->lurren()->setMergedScan(true);
            framingText += QStringLiteral(", scan acknowledgement and line in one chunk");
        }
    } else {
        return fail(QStringLiteral("unknown model \"%1\" (see --list)").arg(p.value(model)));
    }
    SimLinkServer &sim = *server;
    sim.setLogLimit(1000);   // runs for hours; nobody reads the log here
    if (p.isSet(baud)) {
        if (!p.isSet(pty))
            return fail(QStringLiteral("--baud needs --pty"));
        if (!sim.setBaudRate(p.value(baud).toInt()) || sim.baudRate() == 0)
            return fail(QStringLiteral("--baud takes a standard rate, 1200 to 230400"));
    }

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
    std::printf("%s", qPrintable(framingText));
    if (sim.baudRate() != 0)
        std::printf(", %d baud", sim.baudRate());
    std::printf("\n");
    std::fflush(stdout);
    sim.setLiveValues(true, 500);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const bool onPty = p.isSet(pty);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&sim, onPty] {
        if (quitRequested) {
            QCoreApplication::quit();
        } else if (onPty && sim.ptyPath().isEmpty()) {
            std::fprintf(stderr, "daq-sim: the pty pair has ended\n");
            QCoreApplication::exit(1);
        }
    });
    poll.start(100);
    return app.exec();   // ~SimServer ends socat
}
