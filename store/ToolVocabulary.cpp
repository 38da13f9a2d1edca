#include "Tool.h"

#include <QCoreApplication>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// Stored keywords. Their display texts live in the translation files under
// the context "QObject", whatever page shows them; the order is the order of
// comparison in both directions.
const char *const kKeywords[] = {
    QT_TRANSLATE_NOOP("QObject", "空"),       QT_TRANSLATE_NOOP("QObject", "正常"),
    QT_TRANSLATE_NOOP("QObject", "无效"),     QT_TRANSLATE_NOOP("QObject", "自动"),
    QT_TRANSLATE_NOOP("QObject", "手动"),     QT_TRANSLATE_NOOP("QObject", "其他"),
    QT_TRANSLATE_NOOP("QObject", "串口"),     QT_TRANSLATE_NOOP("QObject", "网络"),
    QT_TRANSLATE_NOOP("QObject", "蓝牙"),     QT_TRANSLATE_NOOP("QObject", "快速"),
    QT_TRANSLATE_NOOP("QObject", "中速"),     QT_TRANSLATE_NOOP("QObject", "慢速"),
    QT_TRANSLATE_NOOP("QObject", "默认"),     QT_TRANSLATE_NOOP("QObject", "标准"),
    QT_TRANSLATE_NOOP("QObject", "热电偶"),   QT_TRANSLATE_NOOP("QObject", "热敏电阻"),
    QT_TRANSLATE_NOOP("QObject", "铂电阻"),   QT_TRANSLATE_NOOP("QObject", "直流电压"),
    QT_TRANSLATE_NOOP("QObject", "交流电压"), QT_TRANSLATE_NOOP("QObject", "电阻"),
    QT_TRANSLATE_NOOP("QObject", "频率"),     QT_TRANSLATE_NOOP("QObject", "湿度"),
    QT_TRANSLATE_NOOP("QObject", "压力"),     QT_TRANSLATE_NOOP("QObject", "直流电流"),
    QT_TRANSLATE_NOOP("QObject", "交流电流"), QT_TRANSLATE_NOOP("QObject", "内部补偿"),
    QT_TRANSLATE_NOOP("QObject", "外部补偿"), QT_TRANSLATE_NOOP("QObject", "固定冷端"),
    QT_TRANSLATE_NOOP("QObject", "二线制"),   QT_TRANSLATE_NOOP("QObject", "三线制"),
    QT_TRANSLATE_NOOP("QObject", "四线制"),
};

// Sensor types some collectors offer besides the stored keywords: the
// temperature channels of the temperature/humidity pairs and the Lurren
// readout's resistance thermometers. Shown and read back like the keywords,
// same context.
const char *const kTypeWords[] = {
    QT_TRANSLATE_NOOP("QObject", "温度"),
    QT_TRANSLATE_NOOP("QObject", "热电阻"),
};

// Quantity words of the unit groups, same context.
const char *const kTemperature = QT_TRANSLATE_NOOP("QObject", "温度");
const char *const kHumidity = QT_TRANSLATE_NOOP("QObject", "湿度");
const char *const kPressure = QT_TRANSLATE_NOOP("QObject", "压力");
const char *const kVoltage = QT_TRANSLATE_NOOP("QObject", "电压");
const char *const kResistance = QT_TRANSLATE_NOOP("QObject", "电阻");
const char *const kCurrent = QT_TRANSLATE_NOOP("QObject", "电流");
const char *const kOther = QT_TRANSLATE_NOOP("QObject", "其他");

QString trQObject(const char *source)
{
    return QCoreApplication::translate("QObject", source);
}

} // namespace

QStringList Tool::storedKeywords()
{
    QStringList out;
    for (const char *k : kKeywords)
        out << QString::fromUtf8(k);
    return out;
}

QString Tool::getTrText(QString text)
{
    for (const char *k : kKeywords)
        if (text == QString::fromUtf8(k))
            return trQObject(k);
    for (const char *k : kTypeWords)
        if (text == QString::fromUtf8(k))
            return trQObject(k);
    return text;
}

QString Tool::getStoreText(QString text)
{
    for (const char *k : kKeywords)
        if (trQObject(k) == text)
            return QString::fromUtf8(k);
    for (const char *k : kTypeWords)
        if (trQObject(k) == text)
            return QString::fromUtf8(k);
    return text;
}

QStringList Tool::trStringList(QStringList list)
{
    QStringList out;
    out.reserve(list.size());
    for (const QString &s : list)
        out << getTrText(s);
    return out;
}

QString Tool::getUnitType(QString unit)
{
    // Exact characters: U+2103/U+2109 degree signs, Greek capital omega
    // U+03A9 (not the ohm sign U+2126), Greek small mu U+03BC (not U+00B5).
    static const QStringList temperature{QStringLiteral("\u2103"), QStringLiteral("\u2109")};
    static const QStringList pressure{QStringLiteral("psi"), QStringLiteral("mbar"),
                                      QStringLiteral("bar"), QStringLiteral("Pa"),
                                      QStringLiteral("KPa"), QStringLiteral("MPa")};
    static const QStringList voltage{QStringLiteral("mV"), QStringLiteral("V")};
    static const QStringList resistance{QStringLiteral("\u03A9"), QStringLiteral("k\u03A9"),
                                        QStringLiteral("M\u03A9")};
    static const QStringList current{QStringLiteral("\u03BCA"), QStringLiteral("mA"),
                                     QStringLiteral("A")};
    if (temperature.contains(unit))
        return trQObject(kTemperature);
    if (unit == QLatin1String("%RH"))
        return trQObject(kHumidity);
    if (pressure.contains(unit))
        return trQObject(kPressure);
    if (voltage.contains(unit))
        return trQObject(kVoltage);
    if (resistance.contains(unit))
        return trQObject(kResistance);
    if (current.contains(unit))
        return trQObject(kCurrent);
    return trQObject(kOther);
}

QStringList Tool::getUnitPair(QStringList units)
{
    // Distinct units in the order the channels first use them, so a project
    // gives the same pair on every call and in every report.
    QStringList distinct;
    for (const QString &unit : units)
        if (!distinct.contains(unit))
            distinct.append(unit);
    if (distinct.isEmpty())
        return {QString(), QString()};
    if (distinct.size() == 1)
        return {distinct.first(), QString()};
    if (distinct.size() == 2) {
        const QString first = distinct.first();
        if (first != QStringLiteral("\u2103") && first != QStringLiteral("\u2109"))
            distinct.swapItemsAt(0, 1);
    }
    return distinct;
}

double Tool::getSum(QList<double> values)
{
    double sum = 0.0;
    for (double v : values)
        sum += v;
    return sum;
}

QStringList Tool::doubleToStringList(int precision, QList<double> values)
{
    QStringList out;
    out.reserve(values.size());
    for (double v : values)
        out << QString::number(v, 'f', precision);
    return out;
}

QList<double> Tool::stringToDoubleList(QStringList texts)
{
    QList<double> out;
    out.reserve(texts.size());
    for (const QString &t : texts)
        out << t.toDouble(); // not a number gives 0.0
    return out;
}

QStringList Tool::getSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    std::sort(ports.begin(), ports.end());
    return ports;
}
