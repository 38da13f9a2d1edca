/*
 * Converts between a channel record's texts (Type, Range, Wire, Unit, and the thermocouple
 * cold-junction mode in Parameter1) and the Galmor unit's 16-bit configuration word. It also
 * supplies the lists the pages offer. Private code tables list each field's texts in the order the
 * unit numbers them, so a text's position is its code. The public lists order the same texts for
 * menus, and encode looks texts up by value, so the two orders may differ. Range code 15 means
 * Auto in every range table. decode always fills Wire, Unit and a cold-junction mode, even for
 * types whose word has no such field.
 */
#include "GalmorWords.h"

#include "GalmorConstants.h"
#include "StoredWords.h"

using namespace Words;

namespace GalmorWords {

namespace {

const QString kAuto = QStringLiteral("Auto");
// 15 is the all-ones value of the 4-bit range field and stands for Auto in every table. rangeCode
// and rangeText test for it before looking at a table.
constexpr int kAutoRange = 15;

// Code -> text of each field, as the unit numbers them ("" where a code has no text).
const QStringList &voltageCodes()
{
    // Position is the code, so 100V is range 0 and 100mV is range 3. Codes 4 to 14 have no text,
    // and decode rejects them.
    static const QStringList l{QStringLiteral("100V"), QStringLiteral("10V"), QStringLiteral("1V"),
                               QStringLiteral("100mV")};
    return l;
}
const QStringList &currentCodes()
{
    // "100mA" is code 1. The 100 mA range on 24 V has no code of its own; it is sent as code 1
    // with the option bit set.
    static const QStringList l{QStringLiteral("1A"),        QStringLiteral("100mA"),
                               QStringLiteral("10mA"),      QStringLiteral("1mA"),
                               QStringLiteral("100\u03BCA"), QStringLiteral("10\u03BCA"),
                               QStringLiteral("1\u03BCA")};
    return l;
}
const QString k100mA24V = QStringLiteral("100mA-24V");
const QStringList &resistanceCodes()
{
    static const QStringList l{QStringLiteral("1M\u03A9"), QStringLiteral("100k\u03A9"),
                               QStringLiteral("10k\u03A9"), QStringLiteral("1k\u03A9"),
                               QStringLiteral("100\u03A9")};
    return l;
}
const QStringList &platinumCodes()
{
    // ITS-90 is last, so its model code is 11. Model codes 12 to 15 have no text, and decode
    // rejects them.
    static const QStringList l{QStringLiteral("Ni100-618"),  QStringLiteral("Ni120-672"),
                               QStringLiteral("PT100-385"),  QStringLiteral("PT100-3926"),
                               QStringLiteral("PT100-3916"), QStringLiteral("Pt200-385"),
                               QStringLiteral("Pt500-385"),  QStringLiteral("Pt1000-385"),
                               QStringLiteral("Cu10-427"),   QStringLiteral("Cu50-428"),
                               QStringLiteral("Cu100-428"),  QString(Function::ITS90)};
    return l;
}
const QStringList &thermistorCodes()
{
    // R(T) is thermistor model code 3.
    static const QStringList l{QStringLiteral("2.252k\u03A9"), QStringLiteral("5k\u03A9"),
                               QStringLiteral("10k\u03A9"), QString(Function::RT)};
    return l;
}
const QStringList &wiringCodes()
{
    // Positions 0 to 2 are the wiring codes. The 2-bit field's fourth value, 3, is rejected by
    // decode.
    static const QStringList l{Wire::Two, Wire::Three, Wire::Four};
    return l;
}

// A range code: its position in `codes`, or 15 for "Auto"; -1 when neither.
int rangeCode(const QStringList &codes, const QString &range)
{
    // Auto is tested first, so it maps to 15 even though no table lists it. Any other text missing
    // from the table gives -1, and encode turns that into a false return.
    if (range == kAuto)
        return kAutoRange;
    return codes.indexOf(range);
}

// code comes from a 4-bit mask, so it is never negative. Only codes past the table's end other
// than 15 fail, and then range is left untouched.
bool rangeText(const QStringList &codes, int code, QString &range)
{
    if (code == kAutoRange) {
        range = kAuto;
        return true;
    }
    if (code >= codes.size())
        return false;
    range = codes.at(code);
    return true;
}

} // namespace

QStringList voltageRanges()
{
    return {kAuto, QStringLiteral("100mV"), QStringLiteral("1V"), QStringLiteral("10V"), QStringLiteral("100V")};
}

QStringList currentRanges()
{
    return {kAuto,
            QStringLiteral("1\u03BCA"),
            QStringLiteral("10\u03BCA"),
            QStringLiteral("100\u03BCA"),
            QStringLiteral("1mA"),
            QStringLiteral("10mA"),
            k100mA24V,
            QStringLiteral("100mA"),
            QStringLiteral("1A")};
}

QStringList resistanceRanges()
{
    return {kAuto, QStringLiteral("100\u03A9"), QStringLiteral("1k\u03A9"), QStringLiteral("10k\u03A9"),
            QStringLiteral("100k\u03A9"), QStringLiteral("1M\u03A9")};
}

QStringList platinumModels()
{
    // ITS-90 first in the menu; the others in the order of their codes.
    QStringList l = platinumCodes();
    // takeLast removes ITS-90 from the copy and prepend puts it first, giving ITS-90, Ni100-618
    // ... Cu100-428. encode still finds each text by value in platinumCodes.
    l.prepend(l.takeLast());
    return l;
}

QStringList thermistorModels()
{
    return thermistorCodes();
}

QStringList thermocoupleTypes()
{
    // Sixteen types fill every value of the 4-bit model field, so decode indexes this list without
    // a bounds check. Position is the model code; for example, K is 7.
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
            QStringLiteral("E"), QStringLiteral("G"), QStringLiteral("J"), QStringLiteral("K"),
            QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("R"),
            QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("Au-Pt"), QStringLiteral("Pt-Pd")};
}

QString internalColdJunction()
{
    return QStringLiteral("内部补偿");
}

QString fixedColdJunction()
{
    return QStringLiteral("固定冷端");
}

// Fields left at 0 stay 0 in the word, such as the unit bit for voltage, current and resistance.
// Example: DC current "100mA-24V" gives type 1, option 1 and range 1, so the word is 0x1000 | 0x40
// | 1 = 0x1041.
bool encode(const Struct_Channel &c, quint16 &word)
{
    int type = 0;
    int model = 0;
    int unit = 0;
    int option = 0;
    int wiring = 0;
    int range = 0;
    // Any unit other than degrees Celsius sets the unit bit, but only the three temperature types
    // use it.
    const bool rawUnit = c.Unit != Unit::Celsius;
    if (c.Type == Type::DcVoltage) {
        type = Galmor::TypeVoltage;
        range = rangeCode(voltageCodes(), c.Range);
    } else if (c.Type == Type::DcCurrent) {
        type = Galmor::TypeCurrent;
        if (c.Range == k100mA24V) {
            range = currentCodes().indexOf(QStringLiteral("100mA"));
            option = 1;
        } else {
            range = rangeCode(currentCodes(), c.Range);
        }
    } else if (c.Type == Type::Resistance) {
        type = Galmor::TypeResistance;
        range = rangeCode(resistanceCodes(), c.Range);
        wiring = wiringCodes().indexOf(c.Wire);
    } else if (c.Type == Type::Frequency) {
        type = Galmor::TypeFrequency;
        range = kAutoRange;
    } else if (c.Type == Type::Platinum) {
        type = Galmor::TypePlatinum;
        model = platinumCodes().indexOf(c.Range);
        wiring = wiringCodes().indexOf(c.Wire);
        // Example: "PT100-385" (model 2), three-wire (wiring 1) in degrees Celsius gives 0x8000 |
        // 0x200 | 0x10 = 0x8210. The range field stays 0.
        unit = rawUnit;
    } else if (c.Type == Type::Thermistor) {
        type = Galmor::TypeThermistor;
        model = thermistorCodes().indexOf(c.Range);
        // Two- or four-wire only.
        wiring = c.Wire == Wire::Two ? 0 : c.Wire == Wire::Four ? 2 : -1;
        range = kAutoRange;
        unit = rawUnit;
    } else if (c.Type == Type::Thermocouple) {
        type = Galmor::TypeThermocouple;
        model = thermocoupleTypes().indexOf(c.Range);
        unit = rawUnit;
        // Any Parameter1 other than the fixed cold-junction text, an empty one included, leaves
        // the option bit clear, which decode reads as the internal cold junction.
        option = c.Parameter1 == fixedColdJunction() ? 1 : 0;
    } else {
        return false;
    }
    // A failed lookup leaves -1 in its field. The word is written only when every field found a
    // code, so on false the caller's word is unchanged.
    if (model < 0 || range < 0 || wiring < 0)
        return false;
    word = quint16((type << 12) | (model << 8) | (unit << 7) | (option << 6) | (wiring << 4) | range);
    return true;
}

bool decode(quint16 word, Struct_Channel &c)
{
    // Each field is masked to its width, so every value is non-negative and the checks below only
    // test upper bounds.
    const int type = (word >> 12) & 0xF;
    const int model = (word >> 8) & 0xF;
    const bool rawUnit = word & Galmor::UnitBit;
    const bool option = word & Galmor::OptionBit;
    const int wiring = (word >> 4) & 0x3;
    const int range = word & 0xF;
    QString t, r, w, u;
    // Starts from the internal cold junction, so every decoded record carries a mode and only a
    // thermocouple with the option bit changes it.
    QString coldJunction = internalColdJunction();
    switch (type) {
    case Galmor::TypeVoltage:
        t = Type::DcVoltage;
        if (!rangeText(voltageCodes(), range, r))
            return false;
        w = Wire::Two;
        u = QStringLiteral("V");
        break;
    case Galmor::TypeCurrent:
        t = Type::DcCurrent;
        if (!rangeText(currentCodes(), range, r))
            return false;
        // With the option bit, code 1 reads back as the 24 V range, which undoes encode; for
        // example, 0x1041 gives "100mA-24V".
        if (range == 1 && option)
            r = k100mA24V;
        w = Wire::Two;
        u = QStringLiteral("A");
        break;
    case Galmor::TypeResistance:
        t = Type::Resistance;
        if (!rangeText(resistanceCodes(), range, r) || wiring >= wiringCodes().size())
            return false;
        w = wiringCodes().at(wiring);
        u = Unit::Ohm;
        break;
    // The model, wiring and range fields are ignored, and the range always reads back as Auto.
    case Galmor::TypeFrequency:
        t = Type::Frequency;
        r = kAuto;
        w = Wire::Two;
        break;
    case Galmor::TypePlatinum:
        t = Type::Platinum;
        if (model >= platinumCodes().size() || wiring >= wiringCodes().size())
            return false;
        r = platinumCodes().at(model);
        w = wiringCodes().at(wiring);
        u = rawUnit ? QString(Unit::Ohm) : QString(Unit::Celsius);
        break;
    case Galmor::TypeThermistor:
        t = Type::Thermistor;
        // Wiring 1 (three-wire) and 3 are rejected, matching encode, which only produces 0 or 2.
        if (model >= thermistorCodes().size() || (wiring != 0 && wiring != 2))
            return false;
        r = thermistorCodes().at(model);
        w = wiring == 0 ? QString(Wire::Two) : QString(Wire::Four);
        u = rawUnit ? QString(Unit::Ohm) : QString(Unit::Celsius);
        break;
    case Galmor::TypeThermocouple:
        t = Type::Thermocouple;
        r = thermocoupleTypes().at(model);   // sixteen types: every model code
        w = Wire::Two;
        u = rawUnit ? QStringLiteral("V") : QString(Unit::Celsius);
        if (option)
            coldJunction = fixedColdJunction();
        break;
    default:
        return false;
    }
    // The record is written only after every field has decoded, so on false it keeps its previous
    // values.
    c.Type = t;
    c.Range = r;
    c.Wire = w;
    c.Unit = u;
    c.Parameter1 = coldJunction;
    return true;
}

} // namespace GalmorWords
