// daq-sim: serves a simulated collector so the program can be tried by hand.
//
//   daq-sim --list
//   daq-sim --model Arvel-12-4 [--tcp <port> | --pty [--baud <rate>]] [--rtu | --mbap] [--address <hex>]
//
// Prints the TCP port or the pty path it serves, then runs until killed.

#include "SimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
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
    p.setApplicationDescription(QStringLiteral("Simulated Modbus collector for trying the program without hardware."));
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
    p.addOptions({list, model, tcp, pty, rtu, mbap, address, baud});
    p.process(app);

    if (p.isSet(list)) {
        for (const SimModel &m : SimModels::all()) {
            std::printf("%s\t%d channels\t%s\n", qPrintable(m.name), m.channelCount,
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

    SimServer sim(p.value(model));
    if (!sim.isValid())
        return fail(QStringLiteral("unknown model \"%1\" (see --list)").arg(p.value(model)));
    sim.setLogLimit(1000);   // runs for hours; nobody reads the log here
    sim.setFraming(p.isSet(mbap) ? SimServer::Framing::Mbap : SimServer::Framing::Rtu);
    if (p.isSet(address)) {
        bool ok = false;
        const QString text = p.value(address);
        const uint a = text.toUInt(&ok, 16);
        if (!ok || text.size() > 2 || a < 1 || a > 247)
            return fail(QStringLiteral("--address takes two hex digits, 01 to F7"));
        sim.setAddress(quint8(a));
    }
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
    std::printf("model %s, address %02X, %s framing", qPrintable(sim.model().name),
                unsigned(sim.address()), sim.framing() == SimServer::Framing::Rtu ? "RTU" : "Modbus TCP");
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
