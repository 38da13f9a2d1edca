/*
 * Turns a stored link word into a new link of the matching kind, handing it the sink; any other
 * word yields null, which the caller must check.
 */
#include "CommLink.h"

#include "BleLink.h"
#include "SerialLink.h"
#include "TcpLink.h"
#include "ToolComm.h"

std::unique_ptr<CommLink> CommLink::Create(const QString &linkWord, LinkSink *sink)
{
    if (linkWord == ToolComm::linkSerial())
        return std::unique_ptr<CommLink>(new SerialLink(sink));
    if (linkWord == ToolComm::linkTcp())
        return std::unique_ptr<CommLink>(new TcpLink(sink));
    if (linkWord == ToolComm::linkBle())
        return std::unique_ptr<CommLink>(new BleLink(sink));
    return nullptr;
}
