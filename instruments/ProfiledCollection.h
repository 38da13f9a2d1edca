#pragma once

#include "Collection.h"
#include "CollectorProfile.h"

#include <QList>
#include <QString>
#include <QStringList>

// A collector whose option lists are a row of its family's table: every
// list operation of Collection is answered from the CollectorProfile, so a
// family base (Modbus or text line) restates none of them and a model
// differs from its siblings by its row alone. List operations never touch
// the link.
class ProfiledCollection : public Collection
{
    Q_OBJECT
public:
    // The row must outlive the object (rows are static tables).
    explicit ProfiledCollection(const CollectorProfile &profile);
    ~ProfiledCollection() override;

    QStringList GetSpeedList() override;
    QStringList GetCommList() override;
    QStringList GetFilterList() override;
    QStringList GetBaudList(QString &defaultBaud) override;
    double GetScanTime(QString speed, int channelCount) override;
    QStringList GetParameterHeaders() override;
    QList<bool> GetParameterEnable(QString range) override;
    int GetChannelCount() override;
    QStringList GetChannelList() override;
    QStringList GetTypeList(int channel) override;
    QStringList GetUnitList(QString type) override;
    QStringList GetWireList(QString type) override;
    QStringList GetRangeList(QString type) override;
    QList<bool> GetParameterMask() override;

protected:
    // An operator message, translated in the concrete class's context, else
    // in the nearest base class's context that has the text: the texts every
    // model of a family shares are translated once, in the family base's
    // context, and a model may still word one of them its own way.
    QString translated(const char *text) const;

private:
    const CollectorProfile &lists;
};
