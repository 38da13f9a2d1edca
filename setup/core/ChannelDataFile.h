#ifndef CHANNELDATAFILE_H
#define CHANNELDATAFILE_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "Struct_Channel.h"
#include "Tool.h"

namespace Xlsx {
class Sheet;
}

// The three forms in which per-channel coefficients leave and enter the
// program: named channel data sets (table ChannelData), data-set workbooks
// (one set per .xlsx file) and coefficient INI files (group "Standardizer").
// Coefficients travel as texts in all three, exactly as the table or the
// collector gave them.
//
// A data-set workbook: one sheet tr("参数"); A1:P1 merged holding the set's
// Name, A2:P2 merged holding its model, both centred; row 3 the sixteen
// headers; from row 4 one row per channel, every cell a text cell.
class ChannelDataFile
{
    Q_DECLARE_TR_FUNCTIONS(ChannelDataFile)

public:
    static constexpr int ListCount = 16;
    // Lists 6 to 14 (0-based 5 to 13): the seven coefficients, gain and
    // offset, which must read as numbers before they reach a collector.
    static constexpr int FirstNumericList = 5;
    static constexpr int LastNumericList = 13;
    static constexpr int GainList = 12;
    static constexpr int OffsetList = 13;
    // A workbook carries at most this many channels (rows 4 to 203).
    static constexpr int FirstWorkbookRow = 4;
    static constexpr int MaxWorkbookChannels = 200;

    // The sixteen lists of a set in their fixed order: channel number, type,
    // function, wiring, unit, A_C0 ... B4_C6, MX_B_M, MX_B_B, Parameter1,
    // Parameter2.
    static QList<QStringList *> lists(Tool::Struct_ChannelData &set);
    static QList<const QStringList *> lists(const Tool::Struct_ChannelData &set);

    // Row 3 of a workbook: the first five translated, the rest fixed texts.
    static QStringList headers();
    static QString sheetName();

    // Whether all sixteen lists have the length of the channel list. A set
    // stored by an older program or edited by hand may not; such a set is
    // shown as far as it goes and never written or exported.
    static bool isComplete(const Tool::Struct_ChannelData &set);

    // Refusal texts (empty when the set passes): the first cell holding a
    // list separator ("," or ";", which would split the stored list), and
    // the first of lists 6 to 14 that is no finite number (gain and offset
    // within single precision, as the collectors keep them).
    static QString separatorRefusal(const Tool::Struct_ChannelData &set);
    static QString numericRefusal(const Tool::Struct_ChannelData &set);
    // A text a collector can take as a coefficient (finite double) or as a
    // gain or offset (finite float).
    static bool isCoefficient(const QString &text);
    static bool isScale(const QString &text);
    // A gain or offset the collector reported, as text: two decimals where
    // they hold the value exactly, else the nine significant digits that
    // give back the float, so writing back what was read leaves every
    // unedited register as it was.
    static QString scaleText(float value);

    // The channel records of a complete set, in order (gain and offset read
    // as numbers, everything else as stored).
    static QList<Struct_Channel> toChannels(const Tool::Struct_ChannelData &set);

    // Writes the set as a data-set workbook; false with the reason when the
    // file could not be written (an existing file is then left as it was).
    static bool writeWorkbook(const Tool::Struct_ChannelData &set, const QString &path, QString *error);

    // Reads the data-set workbook of `model` from the sheet into the sixteen
    // lists of `set` (Name and Mode untouched). Returns an empty text on
    // success, else the refusal shown to the operator: "数据格式异常!" and,
    // on the next line, why; the set is then left as it was. Refused: A2 not
    // the model, A3 not the header "通道号" of the language in use, no
    // channel row, a column-A text that is no decimal integer, an empty cell
    // in B to P, a separator in any cell, a coefficient, gain or offset that
    // is no number.
    static QString readWorkbook(const Xlsx::Sheet &sheet, const QString &model, Tool::Struct_ChannelData &set);

    // The import of a data-set workbook file: keeps only the cells a data
    // set can use (rows 1 to 203, columns A to P), yet reads every part it
    // uses to its end, so that a damaged file (a check sum that fails, rows
    // out of order) is refused whatever lies past row 203; a file that needs
    // more than ImportReadLimit bytes, unpacked, is refused as too large, so
    // that any file is answered within a moment and in little memory. The
    // file is only read. Returns the refusal as readWorkbook does, the
    // reader's reason included for a file that cannot be read. Safe to call
    // from a worker thread.
    static constexpr qint64 ImportReadLimit = qint64(8) << 20;
    static QString importWorkbook(const QString &path, const QString &model, Tool::Struct_ChannelData &set);

    // The nine coefficient columns of a coefficient INI file, in the order
    // A_C0 ... B4_C6, MX_B_M, MX_B_B. Keys are found whatever the case of
    // their letters; A_C0 to D_C3 fall back to the older names B0 to B3 when
    // they give nothing. The file is only read. False with the reason when
    // it cannot be read or holds none of the keys.
    static bool readIni(const QString &path, QList<QStringList> &columns, QString *error);

    enum class StoreResult { Stored, Refused, Failed };
    // Stores the set under the name the operator gave: refuses a name with a
    // line break, names the set by the time of storing, a blank and that
    // name, gives it the model and stores it. Anything but Stored comes with
    // the text for the operator in `refusal`.
    static StoreResult storeNamed(Tool::Struct_ChannelData set, const QString &name, const QString &model,
                                  QString *refusal);
};

#endif // CHANNELDATAFILE_H
