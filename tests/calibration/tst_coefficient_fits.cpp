/*
 * Tests the calibration fits of CoefficientFits: the ITS-90 reference functions, the CVD fit on
 * IEC 60751 points, ITS-90 deviation fits, the two thermistor forms, exact answers read from a
 * fixture file, the rules for valid points, the PolyFit normal system and FitRecords writing
 * results into records and channels. Helpers build synthetic point sets as the texts a calibration
 * run stores and pass them to Fits::Calc or a specific Calc function. Results are checked by text
 * format, relative coefficient error and the largest curve distance in mK. exactAnswers keeps the
 * worst distances in two namespace globals, and cleanupTestCase prints them after every test has
 * run.
 */
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "CoefficientFits.h"
#include "Struct_Channel.h"
#include "TemperatureFunctions.h"
#include "Tool.h"

using Fits = CoefficientFits;
using TF = TemperatureFunctions;
// Registers Outcome with the meta-type system so it can be a QTest data column in pointRules_data
// and be fetched with QFETCH.
Q_DECLARE_METATYPE(CoefficientFits::Outcome)

namespace {

// Point texts as the calibration run stores them: reference temperatures
// with 6 decimals, measured values with 8.
QStringList temperatureTexts(const QList<double> &t)
{
    QStringList out;
    for (double v : t)
        out << QString::number(v, 'f', 6);
    return out;
}

// Evaluates R at each temperature and formats the result in fixed notation with 8 decimals, so
// 100.0 becomes "100.00000000".
QStringList resistanceTexts(const QList<double> &t, const std::function<double(double)> &R)
{
    QStringList out;
    for (double v : t)
        out << QString::number(R(v), 'f', 8);
    return out;
}

// A thermometer with Rtpw = 100 Ω. At the triple point W = 1 by definition;
// the published reference functions give 1 there only to about 5E-9, which
// would already shift the fitted coefficients by 1E-4 of their value.
double its90R(double t, double a = 0, double b = 0, double a4 = 0, double b4 = 0)
{
    // The exact comparison matches only the literal 0.01 that the point lists pass in, and returns
    // exactly Rtpw there. Every other temperature goes through ITS90Resistance with Rtpw = 100 and
    // the given deviation coefficients.
    return t == 0.01 ? 100.0 : TF::ITS90Resistance(t, 100.0, a, b, a4, b4);
}

// Relative error of got against want. Callers always pass a nonzero expected value.
double relative(double got, double want)
{
    return std::fabs(got - want) / std::fabs(want);
}

// Scientific text with one leading digit, exactly 10 decimals (8 for kText8) and a signed exponent
// of 2 or 3 digits, e.g. "1.1291480000E-03" matches kText10.
const QRegularExpression kText10(QStringLiteral("^-?\\d\\.\\d{10}E[+-]\\d{2,3}$"));
const QRegularExpression kText8(QStringLiteral("^-?\\d\\.\\d{8}E[+-]\\d{2,3}$"));

// Steinhart–Hart coefficients of a common 10 kΩ NTC thermistor.
const QList<double> kSteinhartHart = {1.129148E-3, 2.34125E-4, 0.0, 8.76741E-8};
// An R(T)-form thermistor: ln R = c0 + c1/T + c2/T² + c3/T³.
const QList<double> kRTForm = {-4.2, 3950.0, -2.0E4, 3.0E6};

// Temperature whose R(T)-form resistance is R (R falls with T).
double temperatureOfRT(const QList<double> &c, double R)
{
    // Bisection over -150 to 400 °C. Because R falls with T, a model resistance above the target
    // means the target is hotter, so lo moves up. 200 halvings of the 550 K span go far below
    // double resolution. A target outside the span converges to one end.
    double lo = -150.0, hi = 400.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (TF::ThermistorRT(c, mid) > R ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// A point set of exact_fits.py with its exact coefficients: A B C D R0 A4
// B4 unrounded and written as they are stored.
struct ExactSet
{
    // fit names the function (R(T), T(R), CVD, anything else takes the ITS-90 path). t and R are
    // the point texts. exact and text each hold the seven coefficient words in the order A B C D
    // R0 A4 B4.
    QString name, fit;
    QStringList t, R, exact, text;
};

QList<ExactSet> exactSets()
{
    // The fixture path is built from the DAQ_SOURCE_DIR environment variable. If the file cannot
    // be opened, the list comes back empty and exactAnswers_data fails on it.
    QFile file(qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/calibration/fixtures/exact_fits.txt"));
    QList<ExactSet> sets;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sets;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Splits at the first space: the key comes before it and the rest after it. A line with no
        // space gets the whole line as both key and rest.
        const int space = line.indexOf(QLatin1Char(' '));
        const QString key = line.left(space), rest = line.mid(space + 1);
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A "set" line starts a new set named by the rest of the line. Lines before the first set
        // and lines starting with '#' are skipped. Unknown keys are ignored, and a repeated key
        // overwrites the earlier value.
        if (key == QLatin1String("set"))
            sets.append(ExactSet{rest, {}, {}, {}, {}, {}});
        else if (sets.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        else if (key == QLatin1String("fit"))
            sets.last().fit = rest;
        else if (key == QLatin1String("t"))
            sets.last().t = words;
        else if (key == QLatin1String("R"))
            sets.last().R = words;
        else if (key == QLatin1String("exact"))
            sets.last().exact = words;
        else if (key == QLatin1String("text"))
            sets.last().text = words;
    }
    return sets;
}

using Real = long double;

// Parses into long double so fixture coefficients keep their extra digits. A text strtold cannot
// read becomes 0.
QList<Real> reals(const QStringList &texts)
{
    QList<Real> out;
    for (const QString &s : texts)
        out << std::strtold(s.toLatin1().constData(), nullptr);
    return out;
}

// Horner evaluation with c[0] as the constant term. For c = {1, 2, 3} and x = 2 this gives (3·2 +
// 2)·2 + 1 = 17.
Real horner(const QList<Real> &c, Real x)
{
    Real sum = 0;
    for (int i = c.size() - 1; i >= 0; --i)
        sum = sum * x + c[i];
    return sum;
}

// Largest distance in mK, over the points' range, between the curve of
// coefficients `a` and the curve of `b` (A B C D R0 A4 B4), read as
// temperatures through the slope of the `exact` curve.
double curveDistanceMilliKelvin(const QString &fit, const QList<Real> &a, const QList<Real> &b,
                                const QList<Real> &exact, const QStringList &t,
                                const QStringList &R)
{
    // The two curves are compared at 201 evenly spaced samples between the lowest and highest
    // point temperatures. The T(R) form samples ln R over the points' resistance range instead.
    const QList<Real> ts = reals(t), rs = reals(R);
    const Real tLo = *std::min_element(ts.begin(), ts.end());
    const Real tHi = *std::max_element(ts.begin(), ts.end());
    const Real lLo = std::log(*std::min_element(rs.begin(), rs.end()));
    const Real lHi = std::log(*std::max_element(rs.begin(), rs.end()));
    const int steps = 200;
    Real worst = 0;
    for (int s = 0; s <= steps; ++s) {
        const Real f = Real(s) / steps;
        const Real tc = tLo + (tHi - tLo) * f;
        Real kelvin = 0;
        if (fit == QLatin1String("R(T)")) {
            // ln R = c0 + c1/T + c2/T² + c3/T³
            const Real x = 1 / (tc + Real(273.15));
            // With x = 1/T and dx/dT = -x², the derivative of ln R is -x²(c1 + 2c2x + 3c3x²).
            // Dividing a difference in ln R by it turns the difference into kelvin.
            const Real slope = -x * x * (exact[1] + x * (2 * exact[2] + x * 3 * exact[3]));
            // mid(0, 4) keeps the four thermistor coefficients. The remaining entries play no part
            // in this form.
            kelvin = std::fabs(horner(a.mid(0, 4), x) - horner(b.mid(0, 4), x)) / std::fabs(slope);
        } else if (fit == QLatin1String("T(R)")) {
            // 1/T = c0 + c1 ln R + c2 (ln R)² + c3 (ln R)³
            const Real L = lLo + (lHi - lLo) * f;
            // T is taken from the exact curve at this ln R. Since d(1/T) = -dT/T², a difference in
            // 1/T times T² is the temperature difference.
            const Real T = 1 / horner(exact.mid(0, 4), L);
            kelvin = std::fabs(horner(a.mid(0, 4), L) - horner(b.mid(0, 4), L)) * T * T;
        } else if (fit == QLatin1String("CVD")) {
            // Only R0 (c[4]), A and B enter here, with t in °C. The slope is the derivative R0(A +
            // 2Bt) of the exact curve.
            const auto cvd = [tc](const QList<Real> &c) { return c[4] * (1 + c[0] * tc + c[1] * tc * tc); };
            const Real slope = exact[4] * (exact[0] + 2 * exact[1] * tc);
            kelvin = std::fabs(cvd(a) - cvd(b)) / std::fabs(slope);
        } else {
            // Any other fit name is treated as ITS-90. The long double coefficients are narrowed
            // to double for ITS90Resistance, and the slope is a central difference over ±1 mK.
            const auto its90 = [](const QList<Real> &c, double at) {
                return Real(TF::ITS90Resistance(at, double(c[4]), double(c[0]), double(c[1]),
                                                double(c[5]), double(c[6])));
            };
            const double at = double(tc);
            const Real slope = (its90(exact, at + 1E-3) - its90(exact, at - 1E-3)) / Real(2E-3);
            kelvin = std::fabs(its90(a, at) - its90(b, at)) / std::fabs(slope);
        }
        worst = std::max(worst, kelvin);
    }
    // The worst difference is in kelvin, and times 1000 it is in mK.
    return double(worst * 1000);
}

// Same order as the fixture's coefficient words, so curveDistanceMilliKelvin can index R0 as c[4],
// A4 as c[5] and B4 as c[6].
QStringList texts(const Fits::Coefficients &c)
{
    return {c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4};
}

// The largest distances seen over all sets, for the report at the end.
double g_worstToRounded = 0, g_worstToExact = 0;

} // namespace

class TstCoefficientFits : public QObject
{
    Q_OBJECT
private slots:
    // Runs once after all test functions. Both values stay 0 if exactAnswers produced no rows.
    void cleanupTestCase()
    {
        qInfo("largest curve distance: %.6f mK to the exact coefficients as stored, %.6f mK to the exact curve",
              g_worstToRounded, g_worstToExact);
    }
    void its90ReferenceFunctions_data();
    void its90ReferenceFunctions();
    void cvdOnIec60751Pt100();
    void deviationFits_data();
    void deviationFits();
    void thermistorFits();
    void exactAnswers_data();
    void exactAnswers();
    void pointRules_data();
    void pointRules();
    void normalSystem();
    void recordsAndChannels();
};

void TstCoefficientFits::its90ReferenceFunctions_data()
{
    QTest::addColumn<bool>("kelvin");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("wr");
    // Rows with kelvin false are Celsius temperatures for the high-range reference function. Rows
    // with kelvin true are kelvin temperatures for the low-range one. wr is the expected ratio to
    // 8 decimals.
    const struct { bool kelvin; double t, wr; } rows[] = {
        {false, 29.7646, 1.11813889},  {false, 156.5985, 1.60980185},
        {false, 231.928, 1.89279768},  {false, 419.527, 2.56891730},
        {false, 660.323, 3.37600860},  {false, 961.78, 4.28642053},
        {true, 234.3156, 0.84414211},  {true, 83.8058, 0.21585975},
        {true, 54.3584, 0.09171804},   {true, 24.5561, 0.00844974},
        {true, 13.8033, 0.00119007},
    };
    // Row names read like "29.7646 C" or "83.8058 K".
    for (const auto &r : rows)
        QTest::addRow("%g %s", r.t, r.kelvin ? "K" : "C") << r.kelvin << r.t << r.wr;
}

void TstCoefficientFits::its90ReferenceFunctions()
{
    QFETCH(bool, kelvin);
    QFETCH(double, temperature);
    QFETCH(double, wr);
    const double got = kelvin ? TF::ITS90ReferenceLow(temperature)
                              : TF::ITS90ReferenceHigh(temperature);
    // The 1E-8 tolerance matches the 8 decimals given for wr.
    QVERIFY2(std::fabs(got - wr) <= 1E-8, qPrintable(QString::number(got, 'f', 10)));
}

void TstCoefficientFits::cvdOnIec60751Pt100()
{
    const QList<double> t = {0, 25, 50, 75, 100, 125, 150, 175, 200};
    // C applies only below 0 °C, so these points lie on R0 (1 + A t + B t²).
    const Fits::Result r = Fits::CalcCVD(temperatureTexts(t), resistanceTexts(t, [](double v) {
                                             return TF::CVDResistance(v);
                                         }));
    // Nine points above 0 °C for the three unknowns A, B and R0, so this is a least-squares fit.
    QCOMPARE(r.outcome, Fits::Outcome::Fitted);
    for (const QString &s : {r.texts.A, r.texts.B, r.texts.R0})
        QVERIFY2(kText10.match(s).hasMatch(), qPrintable(s));
    QVERIFY(relative(r.texts.R0.toDouble(), TF::Iec60751R0) <= 1E-9);
    QVERIFY(relative(r.texts.A.toDouble(), TF::Iec60751A) <= 1E-9);
    QVERIFY(relative(r.texts.B.toDouble(), TF::Iec60751B) <= 1E-9);
    // Coefficients the CVD fit does not produce come back as the bare text "0" rather than
    // formatted zeros.
    for (const QString &s : {r.texts.C, r.texts.D, r.texts.A4, r.texts.B4})
        QCOMPARE(s, QStringLiteral("0"));
}

void TstCoefficientFits::deviationFits_data()
{
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<bool>("high");
    QTest::addColumn<bool>("low");
    // The 0 °C point of a calibration is the triple point of water (0.01 °C),
    // where W = 1 by definition.
    QTest::newRow("3 above 0") << QList<double>{0.01, 231.928, 419.527} << true << false;
    QTest::newRow("3 below 0") << QList<double>{-189.3442, -38.8344, 0.01} << false << true;
    QTest::newRow("5 points") << QList<double>{-189.3442, -38.8344, 0.01, 231.928, 419.527}
                              << true << true;
    QTest::newRow("5 points, any order")
        << QList<double>{231.928, 0.01, -189.3442, 419.527, -38.8344} << true << true;
}

void TstCoefficientFits::deviationFits()
{
    QFETCH(QList<double>, points);
    QFETCH(bool, high);
    QFETCH(bool, low);
    // Deviation coefficients of the simulated thermometer. A and B shape the range above 0 °C, and
    // A4 and B4 the range below.
    const double a = -2.1E-4, b = 3.4E-5, a4 = -1.5E-4, b4 = 2.2E-5;
    const auto truth = [&](double t) { return its90R(t, a, b, a4, b4); };
    const QStringList CList = temperatureTexts(points);
    const QStringList DList = resistanceTexts(points, truth);

    const Fits::Result r = Fits::CalcITS90(CList, DList);
    QCOMPARE(r.outcome, Fits::Outcome::Fitted);
    const Fits::Coefficients &c = r.texts;
    for (const QString &s : {c.A, c.B, c.R0, c.A4, c.B4})
        QVERIFY2(kText8.match(s).hasMatch(), qPrintable(s));
    QCOMPARE(c.C, QStringLiteral("0"));
    QCOMPARE(c.D, QStringLiteral("0"));
    // R0 is not fitted. It must equal the measured value at the 0.01 point, reformatted by
    // CoefficientText with 8 decimals. indexOf finds that point because every row contains the
    // literal 0.01.
    QCOMPARE(c.R0, Fits::CoefficientText(DList.at(points.indexOf(0.01)).toDouble(), 8));

    const QString zero = QStringLiteral("0.00000000E+00");
    // A range with no points on its side still returns its pair, formatted as zero in scientific
    // text. This differs from the plain "0" used for C and D.
    if (high) {
        QVERIFY2(relative(c.A.toDouble(), a) <= 1E-4, qPrintable(c.A));
        QVERIFY2(relative(c.B.toDouble(), b) <= 1E-4, qPrintable(c.B));
    } else {
        QCOMPARE(c.A, zero);
        QCOMPARE(c.B, zero);
    }
    if (low) {
        QVERIFY2(relative(c.A4.toDouble(), a4) <= 1E-4, qPrintable(c.A4));
        QVERIFY2(relative(c.B4.toDouble(), b4) <= 1E-4, qPrintable(c.B4));
    } else {
        QCOMPARE(c.A4, zero);
        QCOMPARE(c.B4, zero);
    }

    // Over the calibrated span the fitted thermometer reads the temperature
    // of the true one within 0.1 mK.
    const auto fitted = [&](double t) {
        return TF::ITS90Resistance(t, c.R0.toDouble(), c.A.toDouble(), c.B.toDouble(),
                                   c.A4.toDouble(), c.B4.toDouble());
    };
    const double lo = *std::min_element(points.begin(), points.end());
    const double hi = *std::max_element(points.begin(), points.end());
    // About 50 steps across the calibrated span. Dividing the resistance difference by the true
    // slope (a central difference over ±0.01 °C) gives the reading error in K, so 1E-4 here is 0.1
    // mK.
    for (double t = lo; t <= hi; t += (hi - lo) / 50) {
        const double slope = (truth(t + 0.01) - truth(t - 0.01)) / 0.02;
        const double error = std::fabs(fitted(t) - truth(t)) / slope;
        QVERIFY2(error <= 1E-4, qPrintable(QStringLiteral("%1 °C: %2 K").arg(t).arg(error)));
    }
}

void TstCoefficientFits::thermistorFits()
{
    // Each form fitted on a thermistor of that form, with four points (the
    // fit interpolates) and with more (least squares): reading the points
    // back through the fitted coefficients gives their temperatures.
    const QList<QList<double>> sets = {{0, 25, 50, 75}, {-20, 0, 10, 25, 40, 60, 85, 100}};
    for (const QList<double> &t : sets) {
        const QStringList CList = temperatureTexts(t);

        const QStringList shR = resistanceTexts(t, [](double v) {
            return TF::ThermistorTRResistance(kSteinhartHart, v);
        });
        const Fits::Result tr = Fits::CalcTR(CList, shR);
        QCOMPARE(tr.outcome, Fits::Outcome::Fitted);
        const QList<double> ctr = {tr.texts.A.toDouble(), tr.texts.B.toDouble(),
                                   tr.texts.C.toDouble(), tr.texts.D.toDouble()};
        for (int k = 0; k < t.size(); ++k)
            QVERIFY2(std::fabs(TF::ThermistorTR(ctr, shR[k].toDouble()) - t[k]) <= 1E-3,
                     qPrintable(QStringLiteral("T(R) at %1 °C").arg(t[k])));

        const QStringList rtR = resistanceTexts(t, [](double v) {
            return TF::ThermistorRT(kRTForm, v);
        });
        const Fits::Result rt = Fits::CalcRT(CList, rtR);
        QCOMPARE(rt.outcome, Fits::Outcome::Fitted);
        const QList<double> crt = {rt.texts.A.toDouble(), rt.texts.B.toDouble(),
                                   rt.texts.C.toDouble(), rt.texts.D.toDouble()};
        for (int k = 0; k < t.size(); ++k)
            QVERIFY2(std::fabs(temperatureOfRT(crt, rtR[k].toDouble()) - t[k]) <= 1E-3,
                     qPrintable(QStringLiteral("R(T) at %1 °C").arg(t[k])));

        // Both forms write A to D with 10 decimals and leave R0, A4 and B4 as the plain text "0".
        for (const Fits::Result *r : {&tr, &rt}) {
            for (const QString &s : {r->texts.A, r->texts.B, r->texts.C, r->texts.D})
                QVERIFY2(kText10.match(s).hasMatch(), qPrintable(s));
            QCOMPARE(r->texts.R0, QStringLiteral("0"));
            QCOMPARE(r->texts.A4, QStringLiteral("0"));
            QCOMPARE(r->texts.B4, QStringLiteral("0"));
        }
    }
}

void TstCoefficientFits::exactAnswers_data()
{
    QTest::addColumn<QString>("fit");
    QTest::addColumn<QStringList>("CList");
    QTest::addColumn<QStringList>("DList");
    QTest::addColumn<QStringList>("exact");
    QTest::addColumn<QStringList>("rounded");
    const QList<ExactSet> sets = exactSets();
    // A failing check in a data function fails the whole exactAnswers test before any row runs.
    QVERIFY2(!sets.isEmpty(), "fixtures/exact_fits.txt not found");
    for (const ExactSet &s : sets)
        QTest::newRow(qPrintable(s.name)) << s.fit << s.t << s.R << s.exact << s.text;
}

// Against the exact least-squares answers of exact_fits.py: the curve of
// the stored texts lies within 0.001 mK of the curve that the exact
// coefficients give when written with the same digits (that rounding alone
// costs more on narrow sets: it is the floor, not the fit's error), and the
// order of the points changes no text.
void TstCoefficientFits::exactAnswers()
{
    QFETCH(QString, fit);
    QFETCH(QStringList, CList);
    QFETCH(QStringList, DList);
    QFETCH(QStringList, exact);
    QFETCH(QStringList, rounded);

    // Calc dispatches on the function text held in fit.
    const Fits::Result r = Fits::Calc(fit, CList, DList);
    QCOMPARE(r.outcome, Fits::Outcome::Fitted);
    const QStringList got = texts(r.texts);
    // toRounded measures against the exact coefficients as stored (the rounding floor), and only
    // it is asserted. toExact measures against the unrounded coefficients and is only collected
    // for the final report. Both use the exact curve's slope.
    const double toRounded = curveDistanceMilliKelvin(fit, reals(got), reals(rounded), reals(exact), CList, DList);
    const double toExact = curveDistanceMilliKelvin(fit, reals(got), reals(exact), reals(exact), CList, DList);
    g_worstToRounded = std::max(g_worstToRounded, toRounded);
    g_worstToExact = std::max(g_worstToExact, toExact);
    QVERIFY2(toRounded <= 1E-3, qPrintable(QStringLiteral("%1 mK from the exact curve; texts %2, exact %3")
                                               .arg(toRounded).arg(got.join(' '), rounded.join(' '))));

    // Reversed, and every second point first.
    QStringList reversedT, reversedR, mixedT, mixedR;
    for (int k = CList.size() - 1; k >= 0; --k) {
        reversedT << CList[k];
        reversedR << DList[k];
    }
    // Odd indices first, then even. Five points come in the order 1, 3, 0, 2, 4. The comparisons
    // below need every text to match to the last digit, not just the curve.
    for (int start : {1, 0})
        for (int k = start; k < CList.size(); k += 2) {
            mixedT << CList[k];
            mixedR << DList[k];
        }
    QCOMPARE(texts(Fits::Calc(fit, reversedT, reversedR).texts), got);
    QCOMPARE(texts(Fits::Calc(fit, mixedT, mixedR).texts), got);
}

void TstCoefficientFits::pointRules_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("CList");
    QTest::addColumn<QStringList>("DList");
    QTest::addColumn<CoefficientFits::Outcome>("outcome");
    // Failed: the reason given (empty: not compared). ITS-90: the point whose
    // resistance becomes R0 (index into CList) and the ranges computed.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("zeroPoint");
    QTest::addColumn<QString>("ranges");

    const auto thermistor = [](const QList<double> &t) {
        return resistanceTexts(t, [](double v) { return TF::ThermistorTRResistance(kSteinhartHart, v); });
    };
    const auto pt = [](const QList<double> &t) {
        return resistanceTexts(t, [](double v) { return its90R(v, -2E-4, 3E-5, -1.5E-4, 2E-5); });
    };
    // reason left empty means the message is not compared. zeroPoint and ranges matter only for
    // fitted ITS90 rows and default to -1 and empty.
    const auto row = [](const char *name, const QString &range, const QList<double> &t,
                        const QStringList &R, Fits::Outcome outcome, const QString &reason = QString(),
                        int zeroPoint = -1, const QString &ranges = QString()) {
        QTest::newRow(name) << range << temperatureTexts(t) << R << outcome << reason << zeroPoint
                            << ranges;
    };
    const auto fittedITS90 = [&row](const char *name, const QList<double> &t, const QStringList &R,
                                    int zeroPoint, const QString &ranges) {
        row(name, "ITS90", t, R, Fits::Outcome::Fitted, QString(), zeroPoint, ranges);
    };
    // NotFitted is the outcome for functions the fit does not handle. Failed carries a message.
    const auto Fitted = Fits::Outcome::Fitted, None = Fits::Outcome::NotFitted,
               Failed = Fits::Outcome::Failed;
    const QList<double> four = {0, 25, 50, 75}, five = {0, 25, 50, 75, 100};
    // Reason texts are compared character for character with the messages CoefficientFits returns.
    const QString tooFew = QStringLiteral("校准点不足");
    const QString its90Rule = QStringLiteral("ITS90校准点不符合要求：3个点为1个0℃、2个正温或2个负温，"
                                             "5个点为1个0℃、2个正温、2个负温");

    // Point counts: a channel with too few points is named, never skipped.
    row("R(T) 3 points", "R(T)", {0, 25, 50}, thermistor({0, 25, 50}), Failed, tooFew);
    row("T(R) 3 points", "T(R)", {0, 25, 50}, thermistor({0, 25, 50}), Failed, tooFew);
    row("T(R) 4 points", "T(R)", four, thermistor(four), Fitted);
    row("CVD 2 points", "CVD", {0, 100}, pt({0, 100}), Failed, tooFew);
    row("CVD no points", "CVD", {}, {}, Failed, tooFew);
    row("CVD 3 points", "CVD", {0, 50, 100}, pt({0, 50, 100}), Fitted);
    row("ITS90 2 points", "ITS90", {0.01, 50}, pt({0.01, 50}), Failed, tooFew);
    row("ITS90 4 points", "ITS90", {-50, 0.01, 50, 100}, pt({-50, 0.01, 50, 100}), Failed,
        "ITS90需要3个或5个校准点");
    // Five points that every fit accepts, with one measured value missing.
    const QList<double> valid5 = {-100, -50, 0, 100, 200};
    // The five temperatures are acceptable to every function, so the dropped fifth measured value
    // is the only fault. Every function, ITS90 included, must give the same shortage reason.
    for (const char *f : {"R(T)", "T(R)", "CVD", "ITS90"})
        row(qPrintable(QStringLiteral("%1 DList shorter").arg(f)), f, valid5,
            pt(valid5).mid(0, 4), Failed, "测量值少于标准温度值");
    // Extra measured values beyond the temperatures are ignored and the fit still succeeds.
    row("DList longer: extra values unused", "T(R)", four, thermistor(five), Fitted);
    // A function outside the fitted set, including a lowercase spelling, gives NotFitted with an
    // empty message and no texts.
    row("function not fitted", "Auto", five, thermistor(five), None);
    row("function words are case-sensitive", "cvd", five, pt(five), None);

    // ITS-90 sets: where the 0 °C point is decides the ranges.
    fittedITS90("0.05, 100, 200: above 0", {0.05, 100, 200}, pt({0.05, 100, 200}), 0, "high");
    fittedITS90("-100, -50, 0.02: below 0", {-100, -50, 0.02}, pt({-100, -50, 0.02}), 2, "low");
    fittedITS90("-0.1, 100, 200: -0.1 is the 0 point", {-0.1, 100, 200}, pt({-0.1, 100, 200}), 0,
                "high");
    fittedITS90("200, 0, 100: any order", {200, 0, 100}, pt({200, 0, 100}), 1, "high");
    // Five points need two below, the 0 point and two above. A 0 point at either end, or a second
    // near-zero value beside it, breaks the rule.
    fittedITS90("five, 0 in the middle", {-100, -50, 0, 100, 200}, pt({-100, -50, 0, 100, 200}),
                2, "both");
    row("-50, 0, 50: 0 in the middle of three", "ITS90", {-50, 0, 50}, pt({-50, 0, 50}), Failed,
        its90Rule);
    row("-50, -20, 0.11: outside the tolerance", "ITS90", {-50, -20, 0.11},
        pt({-50, -20, 0.11}), Failed, its90Rule);
    row("five, 0 first", "ITS90", {0, 50, 100, 150, 200}, pt({0, 50, 100, 150, 200}), Failed,
        its90Rule);
    row("five, 0 last", "ITS90", {-200, -150, -100, -50, 0}, pt({-200, -150, -100, -50, 0}),
        Failed, its90Rule);
    row("five, second not below 0", "ITS90", {-100, 0, 0.05, 100, 200},
        pt({-100, 0, 0.05, 100, 200}), Failed, its90Rule);

    // Points that give no finite fit, or none that means anything: refused
    // with the reason, never stored.
    row("CVD c0 = 0", "CVD", {0, 50, 100}, {"0", "0", "0"}, Failed, "第1个校准点的测量值不大于0!");
    row("CVD duplicate temperatures", "CVD", {0, 50, 50}, pt({0, 50, 50}), Failed);
    row("R(T) duplicate temperatures", "R(T)", {0, 25, 25, 50}, thermistor({0, 25, 25, 50}),
        Failed);
    row("T(R) duplicate resistances", "T(R)", four, {"100", "200", "200", "300"}, Failed);
    // The resistances differ (taken at 100 and 101), so only the temperatures collide.
    row("ITS90 duplicate temperatures", "ITS90", {0, 100, 100}, pt({0, 100, 101}), Failed);
    row("R(T) resistance 0", "R(T)", four, {"32000", "10000", "0", "2000"}, Failed,
        "第3个校准点的测量值不大于0!");
    row("T(R) negative resistance", "T(R)", four, {"32000", "10000", "-3600", "2000"}, Failed);
    row("CVD negative resistance", "CVD", {0, 50, 100}, {"100", "-20", "138"}, Failed,
        "第2个校准点的测量值不大于0!");
    row("ITS90 resistance 0", "ITS90", {0.01, 100, 200}, {"100", "0", "175"}, Failed,
        "第2个校准点的测量值不大于0!");
    // -273.15 itself is refused, so the lower bound on temperature is exclusive.
    row("R(T) at -273.15", "R(T)", {-273.15, 0, 25, 50}, {"1E9", "32000", "10000", "3600"},
        Failed, "第1个校准点的温度不高于-273.15℃!");
    row("CVD at -300", "CVD", {0, -300, 100}, {"100", "20", "138"}, Failed,
        "第2个校准点的温度不高于-273.15℃!");
    row("ITS90 at -300", "ITS90", {-300, -50, 0.01}, {"1", "80", "100"}, Failed,
        "第1个校准点的温度不高于-273.15℃!");
    // Texts that do not parse as numbers, including empty and "nan", fail. Only this row fixes the
    // wording.
    row("text not a number", "CVD", {0, 50, 100}, {"100", "1-2", "138"}, Failed,
        "第2个校准点的数值无效!");
    row("empty text", "T(R)", four, {"32000", "", "3600", "2000"}, Failed);
    row("nan text", "CVD", {0, 50, 100}, {"100", "nan", "138"}, Failed);
}

void TstCoefficientFits::pointRules()
{
    QFETCH(QString, range);
    QFETCH(QStringList, CList);
    QFETCH(QStringList, DList);
    QFETCH(CoefficientFits::Outcome, outcome);
    QFETCH(QString, reason);
    QFETCH(int, zeroPoint);
    QFETCH(QString, ranges);

    const Fits::Result r = Fits::Calc(range, CList, DList);
    QCOMPARE(r.outcome, outcome);
    // A message is present exactly when the outcome is Failed.
    QCOMPARE(r.message.isEmpty(), outcome != Fits::Outcome::Failed);
    if (!reason.isEmpty())
        QCOMPARE(r.message, reason);
    if (outcome != Fits::Outcome::Fitted) {
        // Any result other than Fitted leaves the coefficient texts null, not just empty.
        QVERIFY(r.texts.A.isNull() && r.texts.R0.isNull() && r.texts.B4.isNull());
        return;
    }
    const Fits::Coefficients &c = r.texts;
    for (const QString &s : {c.A, c.B, c.C, c.D, c.R0, c.A4, c.B4}) {
        bool ok = false;
        // Every text of a fitted result must parse and be finite, including the "0" placeholders.
        QVERIFY2(std::isfinite(s.toDouble(&ok)) && ok, qPrintable(s));
    }
    if (range != QLatin1String("ITS90"))
        return;
    QCOMPARE(c.R0, Fits::CoefficientText(DList.at(zeroPoint).toDouble(), 8));
    const QString zero = QStringLiteral("0.00000000E+00");
    // For ITS-90, A is zero text exactly when only the low range was computed, and A4 exactly when
    // only the high range was.
    QCOMPARE(c.A == zero, ranges == QLatin1String("low"));
    QCOMPARE(c.A4 == zero, ranges == QLatin1String("high"));
}

void TstCoefficientFits::normalSystem()
{
    // With exactly n points the polynomial passes through every point.
    const QList<double> c = Fits::PolyFit({-1, 2, 5}, {6, 0, 12}, 3);
    QCOMPARE(c.size(), 3);
    QVERIFY(std::fabs(c[0] - 2) < 1E-9 && std::fabs(c[1] + 3) < 1E-9
            && std::fabs(c[2] - 1) < 1E-9);

    // Fewer distinct abscissae than coefficients: the system is singular and
    // nothing finite comes out of the fit.
    const auto singular = [](const QList<double> &c) {
        // A fit counts as singular only if it returns a non-empty list whose every entry is
        // non-finite.
        return c.size() > 0 && std::all_of(c.begin(), c.end(), [](double v) { return !std::isfinite(v); });
    };
    // All abscissae equal give one distinct value for four coefficients. The next case has two
    // distinct values for three coefficients.
    QVERIFY(singular(Fits::PolyFit({2, 2, 2, 2}, {1, 2, 3, 4}, 4)));
    QVERIFY(singular(Fits::PolyFit({1, 1, 3, 3}, {1, 2, 3, 4}, 3)));
}

void TstCoefficientFits::recordsAndChannels()
{
    const QList<double> t = {0, 50, 100, 150};
    Tool::Struct_CalibrationData cvd;
    cvd.Number = QStringLiteral("3");
    cvd.Range = QStringLiteral("CVD");
    cvd.CList = temperatureTexts(t);
    cvd.DList = resistanceTexts(t, [](double v) { return TF::CVDResistance(v); });
    // "old" marks every coefficient, so any record or channel that was not rewritten still shows
    // it.
    cvd.A = cvd.B = cvd.C = cvd.D = cvd.R0 = cvd.A4 = cvd.B4 = QStringLiteral("old");

    Tool::Struct_CalibrationData broken = cvd;
    broken.Number = QStringLiteral("7");
    // All-zero measured values make the CVD fit fail on the first point.
    broken.DList = QStringList{"0", "0", "0", "0"};
    Tool::Struct_CalibrationData voltage = cvd;
    voltage.Number = QStringLiteral("9");
    voltage.Range = QStringLiteral("Auto");

    QList<Tool::Struct_CalibrationData> records = {broken, cvd, voltage};
    Struct_Channel channel;
    channel.A_C0 = channel.R0_C4 = QStringLiteral("old");
    // Channels match records by index, so channels[1] belongs to the CVD record.
    QList<Struct_Channel> channels = {channel, channel, channel};

    // FitRecords writes each fitted result into its record and into the channel at the same index.
    // It returns one message for each failed record.
    const QStringList failures = Fits::FitRecords(records, &channels);

    // The CVD record and its channel carry the same new texts.
    const Tool::Struct_CalibrationData &fitted = records[1];
    QVERIFY(std::fabs(fitted.R0.toDouble() - 100.0) < 1E-6);
    QCOMPARE(fitted.C, QStringLiteral("0"));
    QCOMPARE(fitted.CList, cvd.CList);
    QCOMPARE(fitted.DList, cvd.DList);
    const QStringList recordTexts = {fitted.A, fitted.B, fitted.C, fitted.D,
                                     fitted.R0, fitted.A4, fitted.B4};
    const Struct_Channel &ch = channels[1];
    // Channel fields take the record's texts in order: A to A_C0 through B4 to B4_C6.
    QCOMPARE((QStringList{ch.A_C0, ch.B_C1, ch.C_C2, ch.D_C3, ch.R0_C4, ch.A4_C5, ch.B4_C6}),
             recordTexts);

    // The failed fit and the function that is not fitted change nothing,
    // and only the failure is reported, naming its channel.
    QCOMPARE(records[0].A, QStringLiteral("old"));
    QCOMPARE(records[0].R0, QStringLiteral("old"));
    QCOMPARE(records[2].A, QStringLiteral("old"));
    QCOMPARE(channels[0].A_C0, QStringLiteral("old"));
    QCOMPARE(channels[2].R0_C4, QStringLiteral("old"));
    QCOMPARE(failures.size(), 1);
    // The failure message must name the broken record's Number, "7".
    QVERIFY2(failures[0].contains(QLatin1String("7")), qPrintable(failures[0]));

    // The page refits its rows without channel records; a run's channel list
    // shorter than its records only leaves the missing ones out.
    QList<Tool::Struct_CalibrationData> rows = {cvd};
    // Without a channel list only the records are updated. With an empty list both rows are still
    // fitted and nothing fails.
    QVERIFY(Fits::FitRecords(rows).isEmpty());
    QCOMPARE(rows[0].R0, fitted.R0);
    QList<Struct_Channel> none;
    rows = {cvd, cvd};
    QVERIFY(Fits::FitRecords(rows, &none).isEmpty());
    QCOMPARE(rows[1].B, fitted.B);
}

QTEST_GUILESS_MAIN(TstCoefficientFits)
#include "tst_coefficient_fits.moc"
