#include "CoefficientFits.h"

#include "TemperatureFunctions.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

namespace {

const int kThermistorDigits = 10;
const int kCVDDigits = 10;
const int kITS90Digits = 8;

// The fits compute in extended precision: the coefficients of points a few
// kelvin apart hang on the last digits of the point texts.
using Real = long double;
using Reals = QVector<Real>;
const Real kZeroCelsius = 273.15L;

using Outcome = CoefficientFits::Outcome;
using Result = CoefficientFits::Result;

Result failed(const QString &message)
{
    Result r;
    r.outcome = Outcome::Failed;
    r.message = message;
    return r;
}

bool finite(Real v)
{
    return std::isfinite(v) && std::isfinite(double(v));
}

bool allFinite(const Reals &values)
{
    return std::all_of(values.begin(), values.end(), finite);
}

int distinctCount(Reals values)
{
    std::sort(values.begin(), values.end());
    return int(std::unique(values.begin(), values.end()) - values.begin());
}

Reals toReals(const QList<double> &values)
{
    Reals out;
    for (double v : values)
        out << v;
    return out;
}

// Orders the pairs by temperature, ascending; equal temperatures keep their
// order (neighbours swap only when the first is strictly greater).
void sortByTemperature(Reals &t, Reals &R)
{
    for (int end = t.size() - 1; end > 0; --end)
        for (int k = 0; k < end; ++k)
            if (t[k] > t[k + 1]) {
                std::swap(t[k], t[k + 1]);
                std::swap(R[k], R[k + 1]);
            }
}

bool nearZero(Real t)
{
    return std::fabs(t) <= Real(CoefficientFits::ITS90ZeroTolerance);
}

enum class ITS90Set { None, High, Low, Both };

// Which ranges sorted temperatures give; one tolerance decides both whether
// a set has its 0 °C point and where that point is.
ITS90Set its90Set(const Reals &t)
{
    if (t.size() == 3) {
        if (nearZero(t[0]))
            return ITS90Set::High;
        if (nearZero(t[2]))
            return ITS90Set::Low;
        return ITS90Set::None;
    }
    if (t.size() == 5 && nearZero(t[2]) && t[1] < 0 && t[3] > 0)
        return ITS90Set::Both;
    return ITS90Set::None;
}

Reals pick(const Reals &values, std::initializer_list<int> order)
{
    Reals out;
    for (int i : order)
        out << values.at(i);
    return out;
}

// Deviation coefficients of one range; position 0 is the reference point.
// W − Wr is a small difference of two numbers near 1, most of all for
// points close to 0 °C.
void its90High(const Reals &t, const Reals &R, Real &a, Real &b)
{
    const Real W1 = R[1] / R[0];
    const Real W2 = R[2] / R[0];
    const Real dW1 = W1 - TemperatureFunctions::ITS90ReferenceHigh(t[1]);
    const Real dW2 = W2 - TemperatureFunctions::ITS90ReferenceHigh(t[2]);
    const Real u1 = W1 - 1;
    const Real u2 = W2 - 1;
    a = (dW1 * u2 * u2 - dW2 * u1 * u1) / (u2 * u2 * u1 - u1 * u1 * u2);
    b = (dW2 - a * u2) / (u2 * u2);
}

void its90Low(const Reals &t, const Reals &R, Real &a4, Real &b4)
{
    const Real T1 = t[1] + kZeroCelsius;
    const Real T2 = t[2] + kZeroCelsius;
    const Real W1 = R[1] / R[0];
    const Real W2 = R[2] / R[0];
    const Real dW1 = W1 - TemperatureFunctions::ITS90ReferenceLow(T1);
    const Real dW2 = W2 - TemperatureFunctions::ITS90ReferenceLow(T2);
    const Real u1 = W1 - 1;
    const Real u2 = W2 - 1;
    const Real L1 = std::log(W1);
    const Real L2 = std::log(W2);
    const Real D = (L2 - L1) * u2 * u1;
    a4 = (L2 * dW1 * u2 - L1 * dW2 * u1) / D;
    b4 = (dW2 * u1 - dW1 * u2) / D;
}

// {a, b, R0, a4, b4}, or empty when the set is not one the fit accepts.
Reals its90Coefficients(Reals t, Reals R)
{
    if (R.size() < t.size())
        return {};
    R.resize(t.size());
    sortByTemperature(t, R);
    Real a = 0, b = 0, R0 = 0, a4 = 0, b4 = 0;
    switch (its90Set(t)) {
    case ITS90Set::None:
        return {};
    case ITS90Set::High:
        R0 = R[0];
        its90High(t, R, a, b);
        break;
    case ITS90Set::Low:
        R0 = R[2];
        its90Low(pick(t, {2, 1, 0}), pick(R, {2, 1, 0}), a4, b4);
        break;
    case ITS90Set::Both:
        R0 = R[2];
        its90Low(pick(t, {2, 1, 0}), pick(R, {2, 1, 0}), a4, b4);
        its90High(pick(t, {2, 3, 4}), pick(R, {2, 3, 4}), a, b);
        break;
    }
    return {a, b, R0, a4, b4};
}

} // namespace

// ---- Polynomial least squares --------------------------------------------

namespace {

struct Point
{
    Real x, y;
};

// The least-squares polynomial of degree n − 1 through the points, in
// rising powers of x. False when the points do not determine it (fewer
// distinct x than n).
bool polynomialFit(QVector<Point> points, int n, Real *c)
{
    const int m = points.size();
    if (n < 1 || n > CoefficientFits::MaxTerms || m < n)
        return false;
    for (const Point &p : qAsConst(points))
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    // The same points in any order are the same sums in the same order.
    std::sort(points.begin(), points.end(), [](const Point &a, const Point &b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });

    // u = (x − mid) / half runs over [−1, 1]: the powers of u up to the
    // third stay well apart, where those of 1/T over a few kelvin are
    // nearly parallel.
    const Real lo = points.front().x, hi = points.back().x;
    const Real mid = (lo + hi) / 2;
    const Real half = hi > lo ? (hi - lo) / 2 : Real(1);

    // Vandermonde matrix in u (m × n, row-major) and the right-hand side.
    std::vector<Real> a(size_t(m) * n), b(m);
    for (int k = 0; k < m; ++k) {
        const Real u = (points[k].x - mid) / half;
        Real power = 1;
        for (int j = 0; j < n; ++j) {
            a[size_t(k) * n + j] = power;
            power *= u;
        }
        b[k] = points[k].y;
    }
    const auto at = [&a, n](int row, int col) -> Real & { return a[size_t(row) * n + col]; };

    // Householder QR: column j is reflected onto its diagonal element; the
    // same reflections go over the right-hand side.
    std::vector<Real> v(m);
    for (int j = 0; j < n; ++j) {
        Real norm = 0;
        for (int k = j; k < m; ++k)
            norm += at(k, j) * at(k, j);
        norm = std::sqrt(norm);
        if (norm == 0)
            return false;
        const Real alpha = at(j, j) > 0 ? -norm : norm;
        Real vv = 0;
        for (int k = j; k < m; ++k) {
            v[k] = at(k, j) - (k == j ? alpha : Real(0));
            vv += v[k] * v[k];
        }
        for (int col = j; col < n; ++col) {
            Real dot = 0;
            for (int k = j; k < m; ++k)
                dot += v[k] * at(k, col);
            const Real f = 2 * dot / vv;
            for (int k = j; k < m; ++k)
                at(k, col) -= f * v[k];
        }
        Real dot = 0;
        for (int k = j; k < m; ++k)
            dot += v[k] * b[k];
        const Real f = 2 * dot / vv;
        for (int k = j; k < m; ++k)
            b[k] -= f * v[k];
    }

    // A diagonal element at rounding level: the columns are dependent.
    Real largest = 0;
    for (int j = 0; j < n; ++j)
        largest = std::max(largest, std::fabs(at(j, j)));
    for (int j = 0; j < n; ++j)
        if (std::fabs(at(j, j)) <= largest * m * std::numeric_limits<Real>::epsilon())
            return false;

    Real d[CoefficientFits::MaxTerms] = {};
    for (int r = n - 1; r >= 0; --r) {
        Real rhs = b[r];
        for (int k = r + 1; k < n; ++k)
            rhs -= at(r, k) * d[k];
        d[r] = rhs / at(r, r);
    }

    // Σ d[j] u^j back into powers of x: Horner's scheme on polynomials,
    // p ← p · (x − mid) / half + d[j].
    Real p[CoefficientFits::MaxTerms] = {d[n - 1]};
    for (int j = n - 2; j >= 0; --j) {
        Real q[CoefficientFits::MaxTerms] = {};
        for (int k = 0; k < n - 1 - j; ++k) {
            q[k + 1] += p[k] / half;
            q[k] -= p[k] * mid / half;
        }
        q[0] += d[j];
        std::copy(q, q + CoefficientFits::MaxTerms, p);
    }
    std::copy(p, p + n, c);
    return true;
}

} // namespace

QList<double> CoefficientFits::PolyFit(const QList<double> &x, const QList<double> &y, int n)
{
    const int m = x.size();
    if (n < 1 || n > MaxTerms || y.size() < m)
        return {};
    QVector<Point> points;
    for (int k = 0; k < m; ++k)
        points.append({x[k], y[k]});
    Real c[MaxTerms] = {};
    const bool ok = polynomialFit(points, n, c);
    QList<double> out;
    for (int i = 0; i < n; ++i)
        out << (ok ? double(c[i]) : std::nan(""));
    return out;
}

// ---- ITS-90 deviation functions -------------------------------------------

QList<double> CoefficientFits::ITS90Coefficients(const QList<double> &t, const QList<double> &R)
{
    QList<double> out;
    for (Real v : its90Coefficients(toReals(t), toReals(R)))
        out << double(v);
    return out;
}

void CoefficientFits::ITS90HighRange(const QList<double> &t, const QList<double> &R, double &a,
                                     double &b)
{
    Real ra = 0, rb = 0;
    its90High(toReals(t), toReals(R), ra, rb);
    a = double(ra);
    b = double(rb);
}

void CoefficientFits::ITS90LowRange(const QList<double> &t, const QList<double> &R, double &a4,
                                    double &b4)
{
    Real ra = 0, rb = 0;
    its90Low(toReals(t), toReals(R), ra, rb);
    a4 = double(ra);
    b4 = double(rb);
}

// ---- Channel fits ----------------------------------------------------------

namespace {

// A point text as a number. It is accepted as the rest of the program
// accepts numbers (QString::toDouble) and then read again to the full
// precision of Real, in the C locale whatever the user's.
bool toReal(const QString &text, Real &value)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    std::istringstream in(text.trimmed().toStdString());
    in.imbue(std::locale::classic());
    Real precise = 0;
    value = (in >> precise) && std::isfinite(precise) ? precise : Real(d);
    return true;
}

// The first CList.size() pairs as numbers. A text that is not a finite
// number fails the fit: counting it as 0 would fit a point nobody measured.
bool toPoints(const QStringList &CList, const QStringList &DList, Reals &t, Reals &R,
              Result &failure)
{
    for (int k = 0; k < CList.size(); ++k) {
        Real tk = 0, Rk = 0;
        if (!toReal(CList.at(k), tk) || !toReal(DList.at(k), Rk)) {
            failure = failed(CoefficientFits::tr("第%1个校准点的数值无效!").arg(k + 1));
            return false;
        }
        t << tk;
        R << Rk;
    }
    return true;
}

bool resistancesPositive(const Reals &R, Result &failure)
{
    for (int k = 0; k < R.size(); ++k)
        if (!(R[k] > 0)) {
            failure = failed(CoefficientFits::tr("第%1个校准点的测量值不大于0!").arg(k + 1));
            return false;
        }
    return true;
}

bool aboveAbsoluteZero(const Reals &t, Result &failure)
{
    for (int k = 0; k < t.size(); ++k)
        if (!(t[k] > -kZeroCelsius)) {
            failure = failed(
                CoefficientFits::tr("第%1个校准点的温度不高于-273.15℃!").arg(k + 1));
            return false;
        }
    return true;
}

// The point texts as numbers, with the checks every fit makes: as many
// measured values as reference temperatures, each a number, temperatures
// above absolute zero, resistances above 0.
bool physicalPoints(const QStringList &CList, const QStringList &DList, Reals &t, Reals &R,
                    Result &failure)
{
    if (DList.size() < CList.size()) {
        failure = failed(CoefficientFits::tr("测量值少于标准温度值"));
        return false;
    }
    return toPoints(CList, DList, t, R, failure) && aboveAbsoluteZero(t, failure)
        && resistancesPositive(R, failure);
}

Result tooFewPoints()
{
    return failed(CoefficientFits::tr("校准点不足"));
}

Result tooFewDistinct(int needed)
{
    return failed(CoefficientFits::tr("不同的校准点少于%1个，无法拟合!").arg(needed));
}

Result notFinite()
{
    return failed(CoefficientFits::tr("拟合结果不是有限数值!"));
}

// Marks a field the fit never fills.
const Real kUnused = std::numeric_limits<Real>::quiet_NaN();

Result fitted(const Reals &values, int digits)
{
    // values: A, B, C, D, R0, A4, B4.
    auto text = [digits](Real v) {
        return std::isnan(v) ? QStringLiteral("0")
                             : CoefficientFits::CoefficientText(double(v), digits);
    };
    Result r;
    r.outcome = Outcome::Fitted;
    r.texts.A = text(values[0]);
    r.texts.B = text(values[1]);
    r.texts.C = text(values[2]);
    r.texts.D = text(values[3]);
    r.texts.R0 = text(values[4]);
    r.texts.A4 = text(values[5]);
    r.texts.B4 = text(values[6]);
    return r;
}

// Both thermistor forms: a cubic in one variable fitted through at least
// four points.
Result thermistorFit(const QStringList &CList, const QStringList &DList, bool resistanceOfT)
{
    if (CList.size() < 4)
        return tooFewPoints();
    Reals t, R;
    Result failure;
    if (!physicalPoints(CList, DList, t, R, failure))
        return failure;

    QVector<Point> points;
    Reals x;
    for (int k = 0; k < t.size(); ++k) {
        const Real inverseT = 1 / (t[k] + kZeroCelsius);
        const Real lnR = std::log(R[k]);
        points.append(resistanceOfT ? Point{inverseT, lnR} : Point{lnR, inverseT});
        x << points.last().x;
    }
    if (distinctCount(x) < 4)
        return tooFewDistinct(4);
    Real c[4] = {};
    if (!polynomialFit(points, 4, c) || !std::all_of(c, c + 4, finite))
        return notFinite();
    return fitted({c[0], c[1], c[2], c[3], kUnused, kUnused, kUnused}, kThermistorDigits);
}

} // namespace

CoefficientFits::Result CoefficientFits::CalcRT(const QStringList &CList, const QStringList &DList)
{
    return thermistorFit(CList, DList, true);
}

CoefficientFits::Result CoefficientFits::CalcTR(const QStringList &CList, const QStringList &DList)
{
    return thermistorFit(CList, DList, false);
}

CoefficientFits::Result CoefficientFits::CalcCVD(const QStringList &CList,
                                                 const QStringList &DList)
{
    if (CList.size() < 3)
        return tooFewPoints();
    Reals t, R;
    Result failure;
    if (!physicalPoints(CList, DList, t, R, failure))
        return failure;
    if (distinctCount(t) < 3)
        return tooFewDistinct(3);
    QVector<Point> points;
    for (int k = 0; k < t.size(); ++k)
        points.append({t[k], R[k]});
    Real c[3] = {};
    if (!polynomialFit(points, 3, c))
        return notFinite();
    const Real A = c[1] / c[0];
    const Real B = c[2] / c[0];
    if (!finite(c[0]) || !finite(A) || !finite(B))
        return notFinite();
    return fitted({A, B, kUnused, kUnused, c[0], kUnused, kUnused}, kCVDDigits);
}

CoefficientFits::Result CoefficientFits::CalcITS90(const QStringList &CList,
                                                   const QStringList &DList)
{
    if (CList.size() < 3)
        return tooFewPoints();
    if (CList.size() != 3 && CList.size() != 5)
        return failed(tr("ITS90需要3个或5个校准点"));
    Reals t, R;
    Result failure;
    if (!physicalPoints(CList, DList, t, R, failure))
        return failure;

    Reals ts = t, rs = R;
    sortByTemperature(ts, rs);
    if (distinctCount(ts) < ts.size())
        return tooFewDistinct(ts.size());
    if (its90Set(ts) == ITS90Set::None)
        return failed(
            tr("ITS90校准点不符合要求：3个点为1个0℃、2个正温或2个负温，5个点为1个0℃、2个正温、2个负温"));

    const Reals v = its90Coefficients(t, R); // a, b, R0, a4, b4
    if (v.size() != 5 || !allFinite(v))
        return notFinite();
    return fitted({v[0], v[1], kUnused, kUnused, v[2], v[3], v[4]}, kITS90Digits);
}

CoefficientFits::Result CoefficientFits::Calc(const QString &range, const QStringList &CList,
                                              const QStringList &DList)
{
    if (range == QLatin1String("R(T)"))
        return CalcRT(CList, DList);
    if (range == QLatin1String("T(R)"))
        return CalcTR(CList, DList);
    if (range == QLatin1String("ITS90"))
        return CalcITS90(CList, DList);
    if (range == QLatin1String("CVD"))
        return CalcCVD(CList, DList);
    return {};
}

bool CoefficientFits::IsFittedFunction(const QString &range)
{
    return range == QLatin1String("R(T)") || range == QLatin1String("T(R)")
        || range == QLatin1String("ITS90") || range == QLatin1String("CVD");
}

QString CoefficientFits::CoefficientText(double value, int digits)
{
    return QString::number(value, 'E', digits);
}

QString CoefficientFits::ChannelMessage(const QString &channel, const QString &reason)
{
    return tr("通道 %1 未拟合：%2").arg(channel, reason);
}
