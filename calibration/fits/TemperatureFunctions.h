#pragma once

#include <QList>

// Forward functions of the sensors that channels are calibrated for: from a
// temperature to what the channel measures, and back where the form allows
// it in closed form. The coefficient fits use the ITS-90 reference
// functions; simulators and tests use the rest to make consistent points.
// Temperatures t are in °C, T in kelvin, resistances in ohms.
class TemperatureFunctions
{
public:
    // Platinum sensor per IEC 60751 (Pt100).
    static constexpr double Iec60751R0 = 100.0;
    static constexpr double Iec60751A = 3.9083E-3;
    static constexpr double Iec60751B = -5.775E-7;
    static constexpr double Iec60751C = -4.183E-12;

    // Callendar–Van Dusen: R0 (1 + A t + B t²), plus C (t − 100) t³ below 0 °C.
    static double CVDResistance(double t, double R0 = Iec60751R0, double A = Iec60751A,
                                double B = Iec60751B, double C = Iec60751C);

    // ITS-90 reference function of platinum resistance thermometers from
    // 0 °C to 961.78 °C (t in °C).
    static double ITS90ReferenceHigh(double t);
    // ITS-90 reference function from 13.8033 K to 273.16 K (T in kelvin).
    static double ITS90ReferenceLow(double T);
    // Both in extended precision, for the deviation fits: W − Wr near 0 °C
    // is a small difference of two numbers close to 1.
    static long double ITS90ReferenceHigh(long double t);
    static long double ITS90ReferenceLow(long double T);

    // Resistance of a thermometer with deviation coefficients a, b (at and
    // above 0 °C) and a4, b4 (below 0 °C); Rtpw is its resistance at the
    // triple point of water. W = R / Rtpw satisfies W − Wr = a (W − 1) +
    // b (W − 1)² or W − Wr = a4 (W − 1) + b4 (W − 1) ln W.
    static double ITS90Resistance(double t, double Rtpw, double a, double b, double a4,
                                  double b4);

    // Thermistor, T(R) form: 1/T = c0 + c1 ln R + c2 (ln R)² + c3 (ln R)³.
    // Gives t in °C. With c2 = 0 this is the Steinhart–Hart equation.
    static double ThermistorTR(const QList<double> &c, double R);
    // The resistance at t °C of a thermistor in T(R) form (the T(R) form
    // solved for R; c1 > 0 as for every NTC thermistor).
    static double ThermistorTRResistance(const QList<double> &c, double t);

    // Thermistor, R(T) form: ln R = c0 + c1/T + c2/T² + c3/T³. Gives R.
    static double ThermistorRT(const QList<double> &c, double t);

    // Kelvin at 0 °C.
    static constexpr double ZeroCelsius = 273.15;

private:
    TemperatureFunctions() = delete;
};
