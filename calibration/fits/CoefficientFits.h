#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// Fits a calibrated channel's coefficients from its points: reference
// temperatures in °C (CList) and the resistances in ohms the channel
// measured there (DList), according to the channel's function:
//   "R(T)"  thermistor, ln R = c0 + c1/T + c2/T² + c3/T³ (T in kelvin)
//   "T(R)"  thermistor, 1/T = c0 + c1 ln R + c2 (ln R)² + c3 (ln R)³
//   "CVD"   Callendar–Van Dusen, R = R0 (1 + A t + B t²)
//   "ITS90" ITS-90 deviation functions of a platinum resistance thermometer
//
// The calibration page (recalculating stored rows, GUI thread) and the
// calibration run (its worker, at the end of a run) both fit through
// FitRecord, so the arithmetic and the stored texts are the same in both.
// Plain computations on the records handed in: no I/O, no locks.
//
// A fit only ever writes finite coefficients. Points that do not meet the
// function's rule (too few, an ITS-90 set without its 0 °C point), a text
// that is not a number, a resistance <= 0, a temperature <= −273.15 °C, too
// few distinct points or a result that is not finite fail with a message and
// leave the record as it was; the callers name such channels.
//
// The polynomial fits (R(T), T(R), CVD) are the least-squares polynomial of
// the points, solved in a well-conditioned way: x is centred and scaled onto
// [−1, 1], the system is solved by Householder QR in extended precision and
// the result expanded back into the stored powers of x. On points a few
// kelvin apart the normal equations in raw 1/T or ln R are too ill-conditioned
// for a double. The points are sorted first, so their order changes no digit.
class CoefficientFits
{
    Q_DECLARE_TR_FUNCTIONS(CoefficientFits)

public:
    static constexpr int MaxTerms = 4;

    // Least-squares polynomial of degree n − 1 through (x[k], y[k]), k over
    // the length of x; coefficients in rising powers of x. n is 1 to 4; y must
    // have at least as many entries as x (otherwise the result is empty).
    // Fewer distinct x than n (or a value that is not finite) gives n NaNs.
    static QList<double> PolyFit(const QList<double> &x, const QList<double> &y, int n);

    // 0 °C tolerance of the ITS-90 point rules: a point this close to 0 °C is
    // the reference point of a range.
    static constexpr double ITS90ZeroTolerance = 0.1;
    // {a, b, R0, a4, b4} from 3 or 5 points in any order, or an empty list
    // when the points do not form a set the ITS-90 fit accepts:
    //   3 points: the lowest sorted point within the tolerance of 0 °C gives
    //             the range above 0 °C, else the highest one the range below;
    //   5 points: the middle sorted point within the tolerance, with the
    //             second below and the fourth above 0 °C; both ranges.
    // A range not computed is 0.
    static QList<double> ITS90Coefficients(const QList<double> &t, const QList<double> &R);
    // Deviation coefficients of one range; list position 0 is the reference
    // point (its resistance stands for the triple point of water), positions
    // 1 and 2 the further points.
    static void ITS90HighRange(const QList<double> &t, const QList<double> &R, double &a,
                               double &b);
    static void ITS90LowRange(const QList<double> &t, const QList<double> &R, double &a4,
                              double &b4);

    // The seven coefficient texts of a channel (calibration record A … B4,
    // channel record A_C0 … B4_C6).
    struct Coefficients
    {
        QString A, B, C, D, R0, A4, B4;
    };

    enum class Outcome {
        Fitted,    // texts hold the new coefficients
        NotFitted, // not a fitted function: nothing to do, nothing to say
        Failed,    // the points give no fit; message says why
    };

    struct Result
    {
        Outcome outcome = Outcome::NotFitted;
        Coefficients texts;
        QString message; // shown text, set when Failed
    };

    // The four fits on the point texts. CList and DList are only read; a
    // DList shorter than CList fails, entries of DList beyond the length of
    // CList are not used.
    static Result CalcRT(const QStringList &CList, const QStringList &DList);
    static Result CalcTR(const QStringList &CList, const QStringList &DList);
    static Result CalcCVD(const QStringList &CList, const QStringList &DList);
    static Result CalcITS90(const QStringList &CList, const QStringList &DList);
    // Picks the fit by function word (exact, case-sensitive); any other
    // function is NotFitted.
    static Result Calc(const QString &range, const QStringList &CList, const QStringList &DList);
    static bool IsFittedFunction(const QString &range);

    // Fits a calibration record (Tool::Struct_CalibrationData) by its Range
    // and, when fitted, writes the texts into the record and, when given, into
    // the run's channel record (Struct_Channel) of the same index. A failure
    // message names the record's channel: "通道 3 未拟合：校准点不足".
    template <class Record, class Channel>
    static Result FitRecord(Record &record, Channel *channel)
    {
        Result result = Calc(record.Range, record.CList, record.DList);
        if (result.outcome == Outcome::Fitted) {
            const Coefficients &c = result.texts;
            record.A = c.A;
            record.B = c.B;
            record.C = c.C;
            record.D = c.D;
            record.R0 = c.R0;
            record.A4 = c.A4;
            record.B4 = c.B4;
            if (channel) {
                channel->A_C0 = c.A;
                channel->B_C1 = c.B;
                channel->C_C2 = c.C;
                channel->D_C3 = c.D;
                channel->R0_C4 = c.R0;
                channel->A4_C5 = c.A4;
                channel->B4_C6 = c.B4;
            }
        } else if (result.outcome == Outcome::Failed) {
            result.message = ChannelMessage(record.Number, result.message);
        }
        return result;
    }

    template <class Record>
    static Result FitRecord(Record &record)
    {
        return FitRecord(record, static_cast<NoChannel *>(nullptr));
    }

    // Fits every record in list order; channel record i (when the list is
    // given and long enough) follows record i. Returns the messages of the
    // failed fits, empty when none failed.
    template <class Record, class Channel>
    static QStringList FitRecords(QList<Record> &records, QList<Channel> *channels)
    {
        QStringList failures;
        for (int i = 0; i < records.size(); ++i) {
            Channel *channel = channels && i < channels->size() ? &(*channels)[i] : nullptr;
            const Result result = FitRecord(records[i], channel);
            if (result.outcome == Outcome::Failed)
                failures << result.message;
        }
        return failures;
    }

    template <class Record>
    static QStringList FitRecords(QList<Record> &records)
    {
        return FitRecords(records, static_cast<QList<NoChannel> *>(nullptr));
    }

    // A coefficient as stored: scientific notation, capital E, `digits`
    // after the point (10 for the thermistor and CVD fits, 8 for ITS-90).
    static QString CoefficientText(double value, int digits);

private:
    CoefficientFits() = delete;

    struct NoChannel
    {
        QString A_C0, B_C1, C_C2, D_C3, R0_C4, A4_C5, B4_C6;
    };

    static QString ChannelMessage(const QString &channel, const QString &reason);
};
