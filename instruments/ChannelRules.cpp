/*
 * Implements the channel checks and conversions shared by the collector drivers. The collector's
 * offered lists drive validation. Ordered writes stop at the first failure. Per-channel reports
 * are merged with the caller's units into the returned list. Coefficients move between the
 * dialog's text columns and numbers. Every coefficient column is reached by index through
 * columnTexts, and the platinum functions remap the module's stored order onto those indices with
 * kPlatinumColumns. Text becomes a number only through parseDouble, so a blank reads as 0 and a
 * non-number is refused.
 */
#include "ChannelRules.h"

#include <cmath>
#include <limits>

namespace ChannelRules {

bool validate(Collection &collector, const QList<Struct_Channel> &channels, QString &message)
{
    if (channels.isEmpty()) {
        message = QStringLiteral("No Channel！");
        return false;
    }
    // Channel texts may carry leading zeros ("001"): compared as numbers.
    QList<int> numbers;
    for (const QString &text : collector.GetChannelList())
        numbers << text.toInt();
    for (const Struct_Channel &c : channels) {
        const QString n = QString::number(c.channel);
        if (!numbers.contains(c.channel) || !collector.GetTypeList(c.channel).contains(c.Type)) {
            message = n + QStringLiteral(":Type Error！");
            return false;
        }
        // Range, wire and unit lists are looked up by the record's type, so they are checked only
        // after the type has passed; the order is type, range, wire, unit, and the first failure
        // wins.
        if (!collector.GetRangeList(c.Type).contains(c.Range)) {
            message = n + QStringLiteral(":Range Error！");
            return false;
        }
        if (!collector.GetWireList(c.Type).contains(c.Wire)) {
            message = n + QStringLiteral(":Wire Error！");
            return false;
        }
        if (!collector.GetUnitList(c.Type).contains(c.Unit)) {
            message = n + QStringLiteral(":Unit Error！");
            return false;
        }
    }
    return true;
}

bool writeInOrder(QString &message, const QList<ChannelWrite> &writes)
{
    for (const ChannelWrite &w : writes) {
        // A later write runs only if every earlier one returned true.
        if (!w.write()) {
            // Decoded as UTF-8 so the full-width "！" in the failure texts survives.
            message = QString::fromUtf8(w.failure);
            return false;
        }
    }
    return true;
}

void keepCallerUnits(const QList<Struct_Channel> &channels, QStringList &units)
{
    // Example: with four default units, a record for channel 3 replaces units[2], while records
    // for channel 0 or 5 are skipped.
    for (const Struct_Channel &c : channels)
        if (c.channel >= 1 && c.channel <= units.size())
            units[c.channel - 1] = c.Unit;
}

QList<Struct_Channel> reportChannels(Collection &collector, const QList<bool> &enabled,
                                     const QList<Struct_Channel> &caller,
                                     const std::function<Reported(int n)> &report)
{
    const int count = collector.GetChannelCount();
    QList<Reported> rows;
    QStringList units;
    // Every channel is reported, enabled or not, so rows[i] and units[i] stay aligned with channel
    // i + 1.
    for (int n = 1; n <= count; ++n) {
        rows << report(n);
        units << rows.last().unit;
    }
    // The modules store no unit: the caller's choice stands.
    keepCallerUnits(caller, units);

    const QStringList numbers = collector.GetChannelList();
    QList<Struct_Channel> result;
    for (int i = 0; i < count; ++i) {
        // value() gives false past the end of enabled, so channels beyond a short list are left
        // out.
        if (!enabled.value(i))
            continue;
        Struct_Channel c;
        // An index past GetChannelList yields an empty text and so channel 0.
        c.channel = numbers.value(i).toInt();
        c.Type = rows[i].type;
        c.Range = rows[i].range;
        c.Wire = rows[i].wire;
        c.Unit = units[i];
        // Gain 1 and offset 0 make the linear correction an identity.
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        result << c;
    }
    return result;
}

bool parseDouble(const QString &text, double *value)
{
    const QString t = text.trimmed();
    // A blank cell, even one of only spaces, is accepted as 0.
    if (t.isEmpty()) {
        *value = 0.0;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // The isfinite check refuses infinities and NaN even when the text itself parsed.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool parseFloat(const QString &text, float *value)
{
    double v;
    // Example: 1e39 exceeds the float maximum of about 3.4e38 and is refused; 1e-50 passes and
    // becomes 0.0f.
    if (!parseDouble(text, &v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    *value = float(v);
    return true;
}

QString coefficientText(double value)
{
    return QString::number(value, 'E', 12);
}

QStringList thermistorHeaders()
{
    // Eleven titles in the column order of Struct_Channel: seven coefficients, gain, offset, two
    // parameters.
    return {QStringLiteral("A0/B0/Rp"), QStringLiteral("A1/B1/β"), QStringLiteral("A2/B2"),
            QStringLiteral("A3/B3"),    QStringLiteral("NULL"),    QStringLiteral("NULL"),
            QStringLiteral("NULL"),     QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

QStringList platinumHeaders()
{
    return {QStringLiteral("A"),       QStringLiteral("B"),       QStringLiteral("C"),
            QStringLiteral("D"),       QStringLiteral("Rtp"),     QStringLiteral("A4"),
            QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

namespace {
// column must lie in 0..6; index 4 is R0_C4 and index 6 is B4_C6.
QString *columnTexts(Struct_Channel &c, int column)
{
    QString *const columns[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3, &c.R0_C4, &c.A4_C5, &c.B4_C6};
    return columns[column];
}
constexpr int kCoefficientColumns = 7;
// Stored order R0, A, B, C, A4, B4 -> column.
constexpr int kPlatinumColumns[] = {4, 0, 1, 2, 5, 6};
// Matches the six entries of kPlatinumColumns; D_C3 (column 3) is never mapped, so it keeps the
// "0" written by showCoefficients.
constexpr int kPlatinumCount = 6;
} // namespace

void showCoefficients(Struct_Channel &channel, const QList<double> &values, float m, float b)
{
    // Example: three values fill A_C0..C_C2 and D_C3..B4_C6 become "0"; values past the seventh
    // are ignored.
    for (int k = 0; k < kCoefficientColumns; ++k)
        *columnTexts(channel, k) = k < values.size() ? coefficientText(values[k]) : QStringLiteral("0");
    channel.MX_B_M = m;
    channel.MX_B_B = b;
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
}

bool readCoefficients(const Struct_Channel &channel, int count, QList<double> &values)
{
    // A copy, because columnTexts hands out non-const pointers.
    Struct_Channel c = channel;
    QList<double> out;
    for (int k = 0; k < count && k < kCoefficientColumns; ++k) {
        double d;
        if (!parseDouble(*columnTexts(c, k), &d))
            return false;
        out << d;
    }
    // values is replaced only when every column parsed, so a failure leaves it untouched.
    values = out;
    return true;
}

void showPlatinum(Struct_Channel &channel, const QList<double> &stored)
{
    // Resets all seven columns to "0", gain 1, offset 0 and both parameters before the stored
    // numbers are laid over them.
    showCoefficients(channel, {});
    for (int k = 0; k < kPlatinumCount && k < stored.size(); ++k)
        *columnTexts(channel, kPlatinumColumns[k]) = coefficientText(stored[k]);
}

bool readPlatinum(const Struct_Channel &channel, const QList<bool> &editable, QList<double> &stored)
{
    Struct_Channel c = channel;
    QList<double> out;
    for (int k = 0; k < kPlatinumCount; ++k) {
        double d;
        if (!parseDouble(*columnTexts(c, kPlatinumColumns[k]), &d)) {
            // editable is indexed by column, not by stored position: stored R0 (k = 0) checks
            // editable[4]; a column past the end of editable counts as not editable.
            if (editable.value(kPlatinumColumns[k]))
                return false;
            d = 0.0;
        }
        out << d;
    }
    // Replaced only on success, like readCoefficients.
    stored = out;
    return true;
}

} // namespace ChannelRules
