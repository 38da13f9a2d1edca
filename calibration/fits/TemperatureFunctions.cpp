/*
 * Evaluates the sensor forward functions: Callendar–Van Dusen and ITS-90 platinum resistance, and
 * the two thermistor forms with one inverse. The ITS-90 reference functions run in long double
 * through a shared Horner helper, and the double overloads only widen the argument and narrow the
 * result. ITS90Resistance picks the high or low reference by the sign of t, then iterates the
 * deviation equation to a fixed point. The thermistor functions read up to four coefficients,
 * treat missing ones as zero, and convert between °C and kelvin with ZeroCelsius.
 */
#include "TemperatureFunctions.h"

#include <cmath>

namespace {

// Coefficients of the ITS-90 reference functions for platinum resistance
// thermometers as the scale's text publishes them.
const long double kHighC[10] = {2.78157254L,  1.64650916L,  -0.13714390L, -0.00649767L,
                                -0.00234444L, 0.00511868L,  0.00187982L,  -0.00204472L,
                                -0.00046122L, 0.00045724L};
const long double kLowA[13] = {-2.13534729L, 3.18324720L,  -1.80143597L, 0.71727204L,
                               0.50344027L,  -0.61899395L, -0.05332322L, 0.28021362L,
                               0.10715224L,  -0.29302865L, 0.04459872L,  0.11868632L,
                               -0.05248134L};

// Horner evaluation with coeffs[0] as the constant term, run from the highest coefficient down;
// for {1, 2, 3} at x = 2 the sum goes 3, 8, 17, which equals 1 + 2·2 + 3·4.
long double polynomial(const long double *coeffs, int count, long double x)
{
    long double sum = 0.0L;
    for (int i = count - 1; i >= 0; --i)
        sum = sum * x + coeffs[i];
    return sum;
}

// Missing coefficients read as 0, so a list of three gives c3 = 0 and the cubic term drops out.
double coefficient(const QList<double> &c, int i)
{
    return i < c.size() ? c.at(i) : 0.0;
}

} // namespace

double TemperatureFunctions::CVDResistance(double t, double R0, double A, double B, double C)
{
    double w = 1.0 + A * t + B * t * t;
    // The C term applies only below 0 °C; at t = 100 with the defaults, w = 1 + 0.39083 − 0.005775
    // = 1.385055, giving 138.5055 Ω.
    if (t < 0.0)
        w += C * (t - 100.0) * t * t * t;
    return R0 * w;
}

double TemperatureFunctions::ITS90ReferenceHigh(double t)
{
    return double(ITS90ReferenceHigh(static_cast<long double>(t)));
}

double TemperatureFunctions::ITS90ReferenceLow(double T)
{
    return double(ITS90ReferenceLow(static_cast<long double>(T)));
}

long double TemperatureFunctions::ITS90ReferenceHigh(long double t)
{
    // Scales 0..962 °C onto −1..1 before the polynomial.
    return polynomial(kHighC, 10, (t - 481.0L) / 481.0L);
}

long double TemperatureFunctions::ITS90ReferenceLow(long double T)
{
    // The polynomial gives ln Wr in a variable that equals 1 at 273.16 K.
    return std::exp(polynomial(kLowA, 13, (std::log(T / 273.16L) + 1.5L) / 1.5L));
}

double TemperatureFunctions::ITS90Resistance(double t, double Rtpw, double a, double b, double a4,
                                             double b4)
{
    // The deviation is a small correction of W (|a|, |b| well below 1), so
    // W = Wr + deviation(W) is a contraction and converges in a few rounds.
    const bool high = t >= 0.0;
    // t = 0 takes the high branch; the low reference takes kelvin.
    const double wr = high ? ITS90ReferenceHigh(t) : ITS90ReferenceLow(t + ZeroCelsius);
    double w = wr;
    for (int i = 0; i < 200; ++i) {
        const double u = w - 1.0;
        const double next = high ? wr + a * u + b * u * u : wr + a4 * u + b4 * u * std::log(w);
        // Stops on exact equality; without it the loop runs all 200 rounds and uses the last
        // iterate.
        if (next == w)
            break;
        w = next;
    }
    return Rtpw * w;
}

double TemperatureFunctions::ThermistorTR(const QList<double> &c, double R)
{
    const double L = std::log(R);
    const double inverseT =
        coefficient(c, 0) + L * (coefficient(c, 1) + L * (coefficient(c, 2) + L * coefficient(c, 3)));
    return 1.0 / inverseT - ZeroCelsius;
}

double TemperatureFunctions::ThermistorTRResistance(const QList<double> &c, double t)
{
    // Newton on L = ln R: f(L) = c0 + c1 L + c2 L² + c3 L³ − 1/T, monotone over
    // a thermistor's range. Start from the linear term alone.
    const double target = 1.0 / (t + ZeroCelsius);
    const double c0 = coefficient(c, 0), c1 = coefficient(c, 1), c2 = coefficient(c, 2),
                 c3 = coefficient(c, 3);
    double L = (target - c0) / c1;
    for (int i = 0; i < 100; ++i) {
        const double f = c0 + L * (c1 + L * (c2 + L * c3)) - target;
        const double df = c1 + L * (2.0 * c2 + 3.0 * c3 * L);
        const double step = f / df;
        L -= step;
        // Stops once the step is below 1e-15 of |L| or after 100 rounds; exp then turns L back
        // into ohms.
        if (std::fabs(step) <= 1e-15 * std::fabs(L))
            break;
    }
    return std::exp(L);
}

double TemperatureFunctions::ThermistorRT(const QList<double> &c, double t)
{
    const double x = 1.0 / (t + ZeroCelsius);
    return std::exp(coefficient(c, 0)
                    + x * (coefficient(c, 1) + x * (coefficient(c, 2) + x * coefficient(c, 3))));
}
