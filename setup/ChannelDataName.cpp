/*
 * Asks the operator to name a channel data set, passes the set to ChannelDataFile::storeNamed and
 * turns that outcome into a Result. For Refused and Failed it shows the refusal text.
 */
#include "ChannelDataName.h"

#include <QLineEdit>

#include "MessageSeam.h"

ChannelDataName::Result ChannelDataName::askAndStore(QWidget *parent, const Tool::Struct_ChannelData &set,
                                                     const QString &model)
{
    bool ok = false;
    const QString name =
        MessageSeam::getText(parent, tr("名称"), tr("通道数据名称："), QLineEdit::Normal, tr("名称"), &ok);
    // A cancelled question returns before storeNamed, so nothing is stored and nothing is shown.
    if (!ok)
        return Result::Cancelled;
    QString refusal;
    switch (ChannelDataFile::storeNamed(set, name, model, &refusal)) {
    case ChannelDataFile::StoreResult::Stored:
        return Result::Stored;
    case ChannelDataFile::StoreResult::Refused:
        MessageSeam::information(parent, tr("提示"), refusal);
        return Result::Refused;
    case ChannelDataFile::StoreResult::Failed:
        break;
    }
    MessageSeam::information(parent, tr("提示"), refusal);
    return Result::Failed;
}
