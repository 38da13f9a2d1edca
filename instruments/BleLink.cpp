#include "BleLink.h"

#include <QDebug>

bool BleLink::Open(const QString &name, int)
{
    qDebug() << "蓝牙链路不可用：" << name;
    return false;
}

void BleLink::Write(const QByteArray &)
{
    sink()->LinkState(false);
}

void BleLink::Close()
{
}

QStringList BleLink::Search()
{
    return {};
}
