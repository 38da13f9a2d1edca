/*
 * Answers every list query of Collection from the CollectorProfile it holds by reference, bound
 * once in the constructor. None of these overrides touches the link or keeps state of its own.
 * translated walks the meta-object chain from the concrete class upward and returns the first
 * translation that differs from the source text.
 */
#include "ProfiledCollection.h"

#include <QCoreApplication>
#include <QMetaObject>

ProfiledCollection::ProfiledCollection(const CollectorProfile &profile) : lists(profile) {}

ProfiledCollection::~ProfiledCollection() = default;

QString ProfiledCollection::translated(const char *text) const
{
    const QString source = QString::fromUtf8(text);
    // Concrete class first, then each base in turn, so a model's own wording wins over the family
    // base's.
    for (const QMetaObject *m = metaObject(); m; m = m->superClass()) {
        const QString t = QCoreApplication::translate(m->className(), text);
        // A translation equal to the source cannot be told from none, so the search goes on
        // upward.
        if (t != source)
            return t;
    }
    // No context translates it: the UTF-8 source text.
    return source;
}

QStringList ProfiledCollection::GetSpeedList() { return lists.speeds; }
QStringList ProfiledCollection::GetCommList() { return lists.links; }
QStringList ProfiledCollection::GetFilterList() { return lists.filters; }

QStringList ProfiledCollection::GetBaudList(QString &defaultBaud)
{
    // The default baud comes through the out parameter.
    defaultBaud = lists.defaultBaud;
    return lists.bauds;
}

// The channel count is ignored: the scan time depends on the speed alone.
double ProfiledCollection::GetScanTime(QString speed, int)
{
    return lists.scanTimeOf(speed);
}

QStringList ProfiledCollection::GetParameterHeaders() { return lists.headers; }
QList<bool> ProfiledCollection::GetParameterEnable(QString range) { return lists.enableOf(range); }
int ProfiledCollection::GetChannelCount() { return lists.channelCount; }
QStringList ProfiledCollection::GetChannelList() { return lists.channelList(); }
QStringList ProfiledCollection::GetTypeList(int channel) { return lists.typesOf(channel); }
QStringList ProfiledCollection::GetUnitList(QString type) { return lists.unitsOf(type); }
QStringList ProfiledCollection::GetWireList(QString type) { return lists.wiresOf(type); }
QStringList ProfiledCollection::GetRangeList(QString type) { return lists.rangesOf(type); }
QList<bool> ProfiledCollection::GetParameterMask() { return lists.parameterMask; }
