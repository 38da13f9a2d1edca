/*
 * Reads the settings rows into Struct_System one at a time through Tool's SystemSet getters, and
 * stops at the first read that fails. On/off rows go through readBool, whole numbers parse the
 * row's text, and text rows are read into a local buffer that is copied to the field only after a
 * successful read.
 */
#include "SystemSetLoader.h"

#include "Struct_System.h"
#include "Tool.h"

namespace {

// Reads one row; on failure the caller stops, leaving this and later fields
// at what they held.
bool readBool(const char *name, bool &field)
{
    bool on = false;
    if (!Tool::getSystemSetBool(QString::fromLatin1(name), on))
        return false;
    // The field is assigned only after the read succeeds; reading straight into it would let a
    // failed read change it.
    field = on;
    return true;
}

bool readText(const char *name, QString &text)
{
    return Tool::getSystemSet(QString::fromLatin1(name), text);
}

bool readInt(const char *name, int &field)
{
    QString text;
    if (!readText(name, text))
        return false;
    field = text.toInt(); // empty or not a number gives 0
    return true;
}

} // namespace

bool SystemSetLoader::load(Struct_System &s)
{
    QString text;
    // The || chain is evaluated left to right and stops at the first false, which gives the fixed
    // reading order.
    if (!readBool("Switch_ChannelTypeSet", s.Switch_ChannelTypeSet)
        || !readBool("Switch_ChannelParameterSet", s.Switch_ChannelParameterSet)
        || !readBool("Switch_ChannelConfig", s.Switch_ChannelConfig)
        || !readBool("Switch_ChannelCalibration", s.Switch_ChannelCalibration)
        || !readBool("Switch_Notification", s.Switch_Notification)
        || !readBool("Switch_ExportADvanced", s.Switch_ExportADvanced)
        || !readBool("Switch_DeviceSupport", s.Switch_DeviceSupport)
        || !readBool("Switch_DeviceSet", s.Switch_DeviceSet)
        || !readInt("DataAccuracy", s.DataAccuracy))
        return false;
    if (!readText("SystemLanguage", text))
        return false;
    s.SystemLanguage = text;
    if (!readBool("AutoBackup", s.AutoBackup) || !readInt("BackupCycle", s.BackupCycle))
        return false;
    if (!readText("BackupPath", text))
        return false;
    s.BackupPath = text;
    if (!readText("BackupTime", text))
        return false;
    // Text not in exactly this format, such as the empty Data of a freshly inserted row, gives a
    // null QDateTime.
    s.BackupTime = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!readInt("EmailInterval", s.EmailInterval) || !readBool("EmailAutoTrigger", s.EmailAutoTrigger))
        return false;
    if (!readText("EmailAddress", text))
        return false;
    // KeepEmptyParts keeps blank entries: "a,,b" gives three entries, and an empty Data gives a
    // list holding one empty string.
    s.EmailAddress = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    return true;
}
