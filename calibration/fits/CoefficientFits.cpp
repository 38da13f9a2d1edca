#include "CoefficientFits.h"

#include "TemperatureFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

const int kThermistorDigits = 10;
const int kCVDDigits = 10;
const int kITS90Digits = 8;

using Outcome = CoefficientFits::Outcome;
using Result = CoefficientFits::Result;

Result failed(const QString &message)
{
    Result r;
    r.outcome = Outcome::Failed;
    r.message = message;
    return r;
}

bool allFinite(const QList<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

int distinctCount(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return int(std::unique(values.begin(), values.end()) - values.begin());
}

// Orders the pairs by temperature, ascending; equal temperatures keep their
// order (neighbours swap only when the first is strictly greater).
void sortByTemperature(QList<double> &t, QList<double> &R)
{
    for (int end = t.size() - 1; end > 0; --end)
        for (int k = 0; k < end; ++k)
            if (t[k] > t[k + 1]) {
                std::swap(t[k], t[k + 1]);
                std::swap(R[k], R[k + 1]);
            }
}

bool nearZero(double t)
{
    return std::fabs(t) <= CoefficientFits::ITS90ZeroTolerance;
}

enum class ITS90Set { None, High, Low, Both };

// Which ranges sorted temperatures give; one tolerance decides both whether
// a set has its 0 °C point and where that point is.
ITS90Set its90Set(const QList<double> &t)
{
    if (t.size() == 3) {
        if (nearZero(t[0]))
            return ITS90Set::High;
        if (nearZero(t[2]))
            return ITS90Set::Low;
        return ITS90Set::None;
    }
    if (t.size() == 5 && nearZero(t[2]) && t[1] < 0.0 && t[3] > 0.0)
        return ITS90Set::Both;
    return ITS90Set::None;
}

QList<double> pick(const QList<double> &values, std::initializer_list<int> order)
{
    QList<double> out;
    for (int i : order)
        out << values.at(i);
    return out;
}

} // namespace

// ---- Polynomial least squares --------------------------------------------

QList<double> CoefficientFits::PolyFit(const QList<double> &x, const QList<double> &y, int n)
{
    const int m = x.size();
    if (n < 1 || n > MaxTerms || y.size() < m)
        return {};
    NormalMatrix matrix = {};
    double solution[MaxTerms] = {};
    LeastSquares(matrix, x, y, m, n, solution);
    QList<double> c;
    for (int i = 0; i < n; ++i)
        c << solution[i];
    return c;
}

void CoefficientFits::LeastSquares(NormalMatrix &matrix, const QList<double> &x,
                                   const QList<double> &y, int count, int n, double *solution)
{
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            double sum = 0.0;
            for (int k = 0; k < count; ++k)
                sum += std::pow(x[k], r + c);
            matrix[r][c] = sum;
        }
        double rhs = 0.0;
        for (int k = 0; k < count; ++k)
            rhs += std::pow(x[k], r) * y[k];
        matrix[r][n] = rhs;
    }
    matrix[0][0] = count;
    GaussSolve(matrix, n, solution);
}

void CoefficientFits::GaussSolve(NormalMatrix &matrix, int n, double *solution)
{
    for (int j = 0; j < n - 1; ++j) {
        for (int i = j + 1; i < n; ++i) {
            const double factor = matrix[j][j] != 0.0 ? matrix[i][j] / matrix[j][j] : 0.0;
            for (int c = j; c <= n; ++c)
                matrix[i][c] -= factor * matrix[j][c];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        double rhs = matrix[r][n];
        for (int k = r + 1; k < n; ++k)
            rhs -= matrix[r][k] * solution[k];
        solution[r] = rhs / matrix[r][r];
    }
}

// ---- ITS-90 deviation functions -------------------------------------------

QList<double> CoefficientFits::ITS90Coefficients(const QList<double> &t, const QList<double> &R)
{
    if (R.size() < t.size())
        return {};
    QList<double> ts = t;
    QList<double> rs = R.mid(0, t.size());
    sortByTemperature(ts, rs);

    double a = 0.0, b = 0.0, R0 = 0.0, a4 = 0.0, b4 = 0.0;
    switch (its90Set(ts)) {
    case ITS90Set::None:
        return {};
    case ITS90Set::High:
        R0 = rs[0];
        ITS90HighRange(ts, rs, a, b);
        break;
    case ITS90Set::Low:
        R0 = rs[2];
        ITS90LowRange(pick(ts, {2, 1, 0}), pick(rs, {2, 1, 0}), a4, b4);
        break;
    case ITS90Set::Both:
        R0 = rs[2];
        ITS90LowRange(pick(ts, {2, 1, 0}), pick(rs, {2, 1, 0}), a4, b4);
        ITS90HighRange(pick(ts, {2, 3, 4}), pick(rs, {2, 3, 4}), a, b);
        break;
    }
    return {a, b, R0, a4, b4};
}

void CoefficientFits::ITS90HighRange(const QList<double> &t, const QList<double> &R, double &a,
                                     double &b)
{
    const double W1 = R[1] / R[0];
    const double W2 = R[2] / R[0];
    const double dW1 = W1 - TemperatureFunctions::ITS90ReferenceHigh(t[1]);
    const double dW2 = W2 - TemperatureFunctions::ITS90ReferenceHigh(t[2]);
    const double u1 = W1 - 1.0;
    const double u2 = W2 - 1.0;
    a = (dW1 * u2 * u2 - dW2 * u1 * u1) / (u2 * u2 * u1 - u1 * u1 * u2);
    b = (dW2 - a * u2) / (u2 * u2);
}

void CoefficientFits::ITS90LowRange(const QList<double> &t, const QList<double> &R, double &a4,
                                    double &b4)
{
    const double T1 = t[1] + TemperatureFunctions::ZeroCelsius;
    const double T2 = t[2] + TemperatureFunctions::ZeroCelsius;
    const double W1 = R[1] / R[0];
    const double W2 = R[2] / R[0];
    const double dW1 = W1 - TemperatureFunctions::ITS90ReferenceLow(T1);
    const double dW2 = W2 - TemperatureFunctions::ITS90ReferenceLow(T2);
    const double u1 = W1 - 1.0;
    const double u2 = W2 - 1.0;
    const double L1 = std::log(W1);
    const double L2 = std::log(W2);
    const double D = (L2 - L1) * u2 * u1;
    a4 = (L2 * dW1 * u2 - L1 * dW2 * u1) / D;
    b4 = (dW2 * u1 - dW1 * u2) / D;
}

// ---- Channel fits ----------------------------------------------------------

namespace {

// The first CList.size() pairs as numbers. A text that is not a finite
// number fails the fit: counting it as 0 would fit a point nobody measured.
bool toPoints(const QStringList &CList, const QStringList &DList, QList<double> &t,
              QList<double> &R, Result &failure)
{
    for (int k = 0; k < CList.size(); ++k) {
        bool okT = false, okR = false;
        const double tk = CList.at(k).toDouble(&okT);
        const double Rk = DList.at(k).toDouble(&okR);
        if (!okT || !okR || !std::isfinite(tk) || !std::isfinite(Rk)) {
            failure = failed(CoefficientFits::tr("第%1个校准点的数值无效!").arg(k + 1));
            return false;
        }
        t << tk;
        R << Rk;
    }
    return true;
}

bool resistancesPositive(const QList<double> &R, Result &failure)
{
    for (int k = 0; k < R.size(); ++k)
        if (!(R[k] > 0.0)) {
            failure = failed(CoefficientFits::tr("第%1个校准点的测量值不大于0!").arg(k + 1));
            return false;
        }
    return true;
}

bool aboveAbsoluteZero(const QList<double> &t, Result &failure)
{
    for (int k = 0; k < t.size(); ++k)
        if (!(t[k] > -TemperatureFunctions::ZeroCelsius)) {
            failure = failed(
                CoefficientFits::tr("第%1个校准点的温度不高于-273.15℃!").arg(k + 1));
            return false;
        }
    return true;
}

Result tooFewDistinct(int needed)
{
    return failed(CoefficientFits::tr("不同的校准点少于%1个，无法拟合!").arg(needed));
}

Result notFinite()
{
    return failed(CoefficientFits::tr("拟合结果不是有限数值!"));
}

Result fitted(const QList<double> &values, int digits)
{
    // values: A, B, C, D, R0, A4, B4; NaN marks a field the fit never fills.
    auto text = [digits](double v) {
        return std::isnan(v) ? QStringLiteral("0") : CoefficientFits::CoefficientText(v, digits);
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

const double kUnused = std::nan("");

// Both thermistor forms: a cubic in one variable fitted through at least
// four points.
Result thermistorFit(const QStringList &CList, const QStringList &DList, bool resistanceOfT)
{
    if (CList.size() < 4 || DList.size() < CList.size())
        return {};
    QList<double> t, R;
    Result failure;
    if (!toPoints(CList, DList, t, R, failure) || !aboveAbsoluteZero(t, failure)
        || !resistancesPositive(R, failure))
        return failure;

    QList<double> inverseT, lnR;
    for (int k = 0; k < t.size(); ++k) {
        inverseT << 1.0 / (t[k] + TemperatureFunctions::ZeroCelsius);
        lnR << std::log(R[k]);
    }
    const QList<double> &x = resistanceOfT ? inverseT : lnR;
    const QList<double> &y = resistanceOfT ? lnR : inverseT;
    if (distinctCount(x) < 4)
        return tooFewDistinct(4);
    const QList<double> c = CoefficientFits::PolyFit(x, y, 4);
    if (!allFinite(c))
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
    if (CList.size() < 3 || DList.size() < CList.size())
        return {};
    QList<double> t, R;
    Result failure;
    if (!toPoints(CList, DList, t, R, failure))
        return failure;
    if (distinctCount(t) < 3)
        return tooFewDistinct(3);
    const QList<double> c = PolyFit(t, R, 3);
    const double A = c[1] / c[0];
    const double B = c[2] / c[0];
    if (!allFinite({c[0], A, B}))
        return notFinite();
    return fitted({A, B, kUnused, kUnused, c[0], kUnused, kUnused}, kCVDDigits);
}

CoefficientFits::Result CoefficientFits::CalcITS90(const QStringList &CList,
                                                   const QStringList &DList)
{
    if ((CList.size() != 3 && CList.size() != 5) || DList.size() < CList.size())
        return {};
    QList<double> t, R;
    Result failure;
    if (!toPoints(CList, DList, t, R, failure))
        return failure;

    QList<double> ts = t, rs = R;
    sortByTemperature(ts, rs);
    if (its90Set(ts) == ITS90Set::None)
        return {};
    if (distinctCount(ts) < ts.size())
        return tooFewDistinct(ts.size());
    if (!resistancesPositive(R, failure))
        return failure;

    const QList<double> v = ITS90Coefficients(t, R); // a, b, R0, a4, b4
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
    return tr("通道%1的系数未更新：%2").arg(channel, reason);
}
