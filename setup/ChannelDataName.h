#ifndef CHANNELDATANAME_H
#define CHANNELDATANAME_H

#include <QCoreApplication>
#include <QString>

#include "ChannelDataFile.h"
#include "Tool.h"

class QWidget;

// The operator's side of storing a channel data set: asks for its name (the
// text question "名称") and tells every refusal and a failed store in a box
// titled "提示". Cancel stores nothing and says nothing.
class ChannelDataName
{
    Q_DECLARE_TR_FUNCTIONS(ChannelDataName)

public:
    enum class Result { Stored, Cancelled, Refused, Failed };
    static Result askAndStore(QWidget *parent, const Tool::Struct_ChannelData &set, const QString &model);
};

#endif // CHANNELDATANAME_H
