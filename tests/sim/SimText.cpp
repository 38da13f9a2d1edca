/*
 * Builds the text-command simulator: a model table filled once from SimFenwyV2's rows, a protocol
 * that cuts incoming bytes into lines, passes each line body to the model's instrument and dresses
 * the reply with text-protocol faults, and a server that ties that protocol to the link layer. The
 * protocol constructor looks the model up by name or alias and creates the instrument through the
 * row's make function. An unknown name leaves a default row and no instrument, so answer returns
 * false. The server keeps its own pointer to the same protocol to reach the model and instrument.
 */
#include "SimText.h"

#include "SimFenwyV2.h"

namespace {

// A line longer than any command of these instruments is line noise.
constexpr int kMaxLine = 4096;

// An unknown name gives a default row whose make is empty, so no instrument gets created.
SimTextModel modelOf(const QString &name)
{
    const SimTextModel *m = SimTextModels::find(name);
    return m ? *m : SimTextModel();
}

} // namespace

namespace SimTextModels {

const QList<SimTextModel> &all()
{
    // The table is built on the first call only; a static local is initialised once, even when
    // first calls race.
    static const QList<SimTextModel> table = [] {
        QList<SimTextModel> rows;
        SimFenwyV2::appendModels(rows);
        return rows;
    }();
    return table;
}

const SimTextModel *find(const QString &name)
{
    // Rows are searched in table order, and the first row whose name or alias list holds the text
    // wins.
    for (const SimTextModel &m : all())
        if (m.name == name || m.aliases.contains(name))
            return &m;
    return nullptr;
}

} // namespace SimTextModels

SimTextProtocol::SimTextProtocol(const QString &name) : model(modelOf(name))
{
    if (model.make)
        instrument = model.make(model);
}

SimProtocol::Take SimTextProtocol::take(QByteArray &buffer, Request &request)
{
    const int end = buffer.indexOf('\n');
    // Without a newline the bytes are kept, unless more than kMaxLine are waiting; then they are
    // reported as garbage rather than waited on forever.
    if (end < 0)
        return buffer.size() > kMaxLine ? Take::Garbage : Take::NeedMore;
    // Example: buffer "A?\r\nB" gives raw "A?\r\n" and body "A?", and leaves "B" for the next
    // call.
    request.raw = buffer.left(end + 1);
    request.body = request.raw.left(end);
    if (request.body.endsWith('\r'))
        request.body.chop(1);
    buffer.remove(0, end + 1);
    return Take::Request;
}

bool SimTextProtocol::answer(const Request &request, QByteArray &reply)
{
    return instrument && instrument->respond(request.body, request.link, reply);
}

bool SimTextProtocol::matches(const SimFault &f, const Request &request) const
{
    // Only faults whose function and startRegister are both negative apply here; an empty command
    // applies to every line, otherwise the body must start with it.
    return f.function < 0 && f.startRegister < 0
        && (f.command.isEmpty() || request.body.startsWith(f.command));
}

QByteArray SimTextProtocol::wire(const Request &, QByteArray reply, const QList<SimFault> &active)
{
    // Faults apply in list order, each to the reply as the earlier ones left it, so an ErrorLine
    // listed after a FieldCount still yields "ERROR".
    for (const SimFault &f : active) {
        switch (f.kind) {
        case SimFault::ErrorLine:
            reply = "ERROR";
            break;
        case SimFault::EmptyLine:
            reply.clear();
            break;
        case SimFault::FieldCount: {
            QList<QByteArray> fields = reply.split(',');
            // A positive count repeats the last field, a negative one drops trailing fields:
            // "1,2,3" with 2 gives "1,2,3,3,3", with -2 gives "1".
            if (f.fields >= 0) {
                for (int i = 0; i < f.fields; ++i)
                    fields << fields.last();
            } else {
                for (int i = 0; i < -f.fields && !fields.isEmpty(); ++i)
                    fields.removeLast();
            }
            QByteArray joined;
            for (int i = 0; i < fields.size(); ++i)
                joined += (i ? "," : "") + fields[i];
            reply = joined;
            break;
        }
        default:
            break;
        }
    }
    QByteArray line = reply + "\r\n";
    // TwoLines appends a second line: the reply again with its line end, or else the fault's own
    // bytes exactly as given.
    for (const SimFault &f : active)
        if (f.kind == SimFault::TwoLines)
            line += f.bytes.isEmpty() ? reply + "\r\n" : f.bytes;
    return line;
}

void SimTextProtocol::live(double seconds)
{
    if (instrument)
        instrument->live(seconds);
}

SimTextServer::SimTextServer(const QString &model)
    : SimTextServer(std::make_shared<SimTextProtocol>(model))
{
}

SimTextServer::SimTextServer(std::shared_ptr<SimTextProtocol> protocol)
    : SimLinkServer(protocol), text_(std::move(protocol))
{
}

const SimTextModel &SimTextServer::model() const { return text_->model; }
SimTextInstrument *SimTextServer::instrument() { return text_->instrument.get(); }
SimFenwyV2 *SimTextServer::fenwy() { return as<SimFenwyV2>(); }

QStringList SimTextServer::lines() const
{
    QStringList out;
    for (const QByteArray &b : requestBodies())
        out << QString::fromLatin1(b);
    return out;
}
