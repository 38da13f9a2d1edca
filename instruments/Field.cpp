#include "Field.h"

Field::Field()
{
    transport.Start(this);
}

bool Field::IsOpen()
{
    return comm->IsConnected();
}

void Field::ClearReadBuffer()
{
    comm->ClearReadBuffer();
}

QByteArray Field::GetReadBuffer()
{
    return comm->GetReadBuffer();
}

WakeSignal *Field::ReadWake()
{
    return comm->wakeSignal();
}
