/*
 * Forwards identity and temperature queries to the given source and answers the rest itself. Reads
 * and writes succeed without doing anything, and the open state is only a flag.
 */
#include "Criteria.h"

#include "Field.h"

Criteria::Criteria(Field *src) : source(src)
{
}

bool Criteria::Open(QString, QString, QString, QString &result)
{
    if (!source)
        return false;
    // Copied once here, so a source closed later still counts as open until Close.
    open = source->IsOpen();
    result = QStringLiteral("OV");
    return open;
}

bool Criteria::Close()
{
    open = false;
    return true;
}

bool Criteria::IsOpen()
{
    return open;
}

bool Criteria::ReadData(QString &)
{
    return true;
}

bool Criteria::WriteData(QString)
{
    return true;
}

bool Criteria::GetID(QString &id)
{
    return source ? source->ReadID(id) : false;
}

bool Criteria::Start()
{
    return source != nullptr;
}

bool Criteria::ReadTemp(double &temperature)
{
    return source ? source->ReadTemp(temperature) : false;
}
