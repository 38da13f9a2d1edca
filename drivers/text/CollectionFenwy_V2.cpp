/*
 * Builds each Fenwy V2 model class from its row. Only the eight-channel temperature/humidity model
 * adds behaviour: it gives channel types by parity and accepts a channel list only in
 * temperature/humidity pairs.
 */
#include "CollectionFenwy_V2.h"

#include "StoredWords.h"

CollectionFenwy_NTC_V2::CollectionFenwy_NTC_V2(const FenwyV2Model &row) : CollectionFenwy_All_V2(row) {}
CollectionFenwy_RTD_V2::CollectionFenwy_RTD_V2(const FenwyV2Model &row) : CollectionFenwy_All_V2(row) {}
CollectionFenwy_VS_V2::CollectionFenwy_VS_V2(const FenwyV2Model &row) : CollectionFenwy_All_V2(row) {}
CollectionFenwy_TC_V2::CollectionFenwy_TC_V2(const FenwyV2Model &row) : CollectionFenwy_VS_V2(row) {}
CollectionFenwy_HT_V2::CollectionFenwy_HT_V2(const FenwyV2Model &row) : CollectionFenwy_All_V2(row) {}
CollectionFenwy_HT_8CH_V2::CollectionFenwy_HT_8CH_V2(const FenwyV2Model &row) : CollectionFenwy_All_V2(row) {}

// For example, 3 gives temperature, while 4, 0 and -3 (remainder -1) give humidity.
QStringList CollectionFenwy_HT_8CH_V2::GetTypeList(int channel)
{
    // The remainder keeps the number's sign: only a positive odd number is
    // a temperature channel.
    return {channel % 2 == 1 ? QString(Words::Type::Temperature) : QString(Words::Type::Humidity)};
}

bool CollectionFenwy_HT_8CH_V2::checkChannels(const QList<Struct_Channel> &channels, QString &message)
{
    // An odd count fails at once. Pairs are checked in list order, so {1 temperature, 2 humidity,
    // 5 temperature, 6 humidity} passes while {2, 1} or {1, 3} fail; an empty list passes.
    bool paired = channels.size() % 2 == 0;
    for (int i = 0; paired && i + 1 < channels.size(); i += 2) {
        const Struct_Channel &t = channels[i];
        const Struct_Channel &h = channels[i + 1];
        paired = t.channel % 2 == 1 && t.Type == Words::Type::Temperature && h.channel == t.channel + 1
            && h.Type == Words::Type::Humidity;
    }
    if (!paired) {
        message = QStringLiteral("The humidity channel should be opened simultaneously "
                                 "with the corresponding temperature channel！");
        return false;
    }
    return true;
}
