#pragma once

#include <QString>

#include <cstddef>
#include <cstring>

// The words a collector's option lists offer and Struct_Channel carries -
// sensor types, wirings, units, channel functions, links and speeds. They are
// stored in the database as they stand (Tool::getTrText turns the vocabulary
// among them into display text), so a driver must use exactly these texts:
// each is a constant here, and a mistyped name is a compile error where a
// mistyped literal would be a channel no page recognises.
//
// A StoredWord is a literal type: the constants cost nothing at start-up and
// may stand in constant tables (the model profile rows). It converts to
// QString where a list or a record needs one, and compares with QString
// without building one.
class StoredWord
{
public:
    template <std::size_t N>
    constexpr StoredWord(const char16_t (&text)[N]) : m_text(text), m_size(int(N - 1))
    {
    }

    QString text() const { return QString::fromRawData(reinterpret_cast<const QChar *>(m_text), m_size); }
    operator QString() const { return text(); }
    int size() const { return m_size; }

    friend bool operator==(const QString &s, StoredWord w)
    {
        return s.size() == w.m_size
            && std::memcmp(s.utf16(), w.m_text, std::size_t(w.m_size) * sizeof(char16_t)) == 0;
    }
    friend bool operator==(StoredWord w, const QString &s) { return s == w; }
    friend bool operator!=(const QString &s, StoredWord w) { return !(s == w); }
    friend bool operator!=(StoredWord w, const QString &s) { return !(s == w); }
    friend bool operator==(StoredWord a, StoredWord b) { return a.text() == b; }
    friend bool operator!=(StoredWord a, StoredWord b) { return !(a == b); }

private:
    const char16_t *m_text;
    int m_size;
};

namespace Words {

// Sensor types (GetTypeList, Struct_Channel::Type).
namespace Type {
constexpr StoredWord Thermocouple{u"热电偶"};
constexpr StoredWord Thermistor{u"热敏电阻"};
constexpr StoredWord Platinum{u"铂电阻"};
constexpr StoredWord DcVoltage{u"直流电压"};
constexpr StoredWord AcVoltage{u"交流电压"};
constexpr StoredWord Resistance{u"电阻"};
constexpr StoredWord Frequency{u"频率"};
constexpr StoredWord Humidity{u"湿度"};
constexpr StoredWord Pressure{u"压力"};
constexpr StoredWord Temperature{u"温度"};
constexpr StoredWord DcCurrent{u"直流电流"};
constexpr StoredWord AcCurrent{u"交流电流"};
constexpr StoredWord Automatic{u"自动"};
} // namespace Type

// Wirings (GetWireList, Struct_Channel::Wire). "Auto": the module finds it.
namespace Wire {
constexpr StoredWord Two{u"二线制"};
constexpr StoredWord Three{u"三线制"};
constexpr StoredWord Four{u"四线制"};
constexpr StoredWord Auto{u"Auto"};
constexpr StoredWord Automatic{u"自动"};
} // namespace Wire

// Units (GetUnitList, Struct_Channel::Unit): exact characters - U+2103 for
// degrees Celsius, Greek capital omega U+03A9 (not the ohm sign U+2126).
namespace Unit {
constexpr StoredWord Celsius{u"\u2103"};
constexpr StoredWord Ohm{u"\u03A9"};
constexpr StoredWord RelativeHumidity{u"%RH"};
constexpr StoredWord Pascal{u"Pa"};
constexpr StoredWord Millivolt{u"mV"};
constexpr StoredWord KiloPascal{u"KPa"};
constexpr StoredWord Volt{u"V"};
} // namespace Unit

// Channel functions (GetRangeList, Struct_Channel::Range).
namespace Function {
constexpr StoredWord RT{u"R(T)"};       // thermistor: resistance from temperature
constexpr StoredWord TR{u"T(R)"};       // thermistor: temperature from resistance
constexpr StoredWord Other{u"Other"};   // thermistor: Rp and beta
constexpr StoredWord PT{u"PT"};         // platinum functions
constexpr StoredWord CVD{u"CVD"};
constexpr StoredWord ITS90{u"ITS90"};
constexpr StoredWord Auto{u"Auto"};     // a channel without a function of its own
} // namespace Function

// Thermocouple types, the function of a thermocouple channel.
namespace Thermocouple {
constexpr StoredWord B{u"B"};
constexpr StoredWord E{u"E"};
constexpr StoredWord J{u"J"};
constexpr StoredWord K{u"K"};
constexpr StoredWord N{u"N"};
constexpr StoredWord R{u"R"};
constexpr StoredWord S{u"S"};
constexpr StoredWord T{u"T"};
} // namespace Thermocouple

// Link kinds (GetCommList, the first argument of Open).
namespace Link {
constexpr StoredWord Serial{u"串口"};
constexpr StoredWord Network{u"网络"};
constexpr StoredWord Bluetooth{u"蓝牙"};
} // namespace Link

// Acquisition speeds (GetSpeedList, the first argument of SetCollect).
namespace Speed {
constexpr StoredWord Fast{u"快速"};
constexpr StoredWord Medium{u"中速"};
constexpr StoredWord Slow{u"慢速"};
constexpr StoredWord Default{u"默认"};
constexpr StoredWord Standard{u"标准"};
} // namespace Speed

} // namespace Words
