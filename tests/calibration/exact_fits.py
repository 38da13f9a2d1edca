#!/usr/bin/python3
"""Point sets for the coefficient fits with their exact answers.

Writes tests/calibration/fixtures/exact_fits.txt (rerun after changing a
set: /usr/bin/python3 tests/calibration/exact_fits.py). Each set holds the
point texts as a calibration run stores them (reference temperatures with 6
decimals, resistances with 8) and the coefficients that these very texts
give:
  R(T), T(R), CVD  the least-squares polynomial solved in rational numbers
                   (normal equations in Fractions: no rounding at all; only
                   ln R is a 60-digit decimal);
  ITS90            the two-point deviation functions in 60-digit decimals.
"exact" lines carry the coefficients A B C D R0 A4 B4 with 30 significant
digits, "text" lines the same coefficients written as they are stored
(capital E, 10 digits after the point, 8 for ITS-90; "0" for a field the
fit never fills), rounded from the exact values.
"""

import math
import os
import random
from decimal import Decimal, getcontext
from fractions import Fraction as F

getcontext().prec = 60

ZERO_C = F(27315, 100)

# ITS-90 reference functions of platinum resistance thermometers.
HIGH_C = ["2.78157254", "1.64650916", "-0.13714390", "-0.00649767", "-0.00234444",
          "0.00511868", "0.00187982", "-0.00204472", "-0.00046122", "0.00045724"]
LOW_A = ["-2.13534729", "3.18324720", "-1.80143597", "0.71727204", "0.50344027",
         "-0.61899395", "-0.05332322", "0.28021362", "0.10715224", "-0.29302865",
         "0.04459872", "0.11868632", "-0.05248134"]

# The sensors that make the points.
SH = (1.129148e-3, 2.34125e-4, 8.76741e-8)          # 10 kΩ NTC, Steinhart–Hart
CVD = (100.0, 3.9083e-3, -5.775e-7, -4.183e-12)      # Pt100, IEC 60751
DEV = (-2.1e-4, 3.4e-5, -1.5e-4, 2.2e-5)             # SPRT a, b, a4, b4
RTPW = 25.5


# ---- the sensors (floats: they only make point texts) ----------------------

def thermistor_r(t):
    a, b, c = SH
    x = (a - 1.0 / (t + 273.15)) / c
    y = math.sqrt((b / (3 * c)) ** 3 + x * x / 4)
    return math.exp(math.copysign(abs(y - x / 2) ** (1 / 3), y - x / 2)
                    - math.copysign(abs(y + x / 2) ** (1 / 3), y + x / 2))


def pt100_r(t):
    r0, a, b, c = CVD
    w = 1 + a * t + b * t * t
    if t < 0:
        w += c * (t - 100) * t ** 3
    return r0 * w


def wr_high_f(t):
    u = (t - 481.0) / 481.0
    return sum(float(c) * u ** i for i, c in enumerate(HIGH_C))


def wr_low_f(T):
    u = (math.log(T / 273.16) + 1.5) / 1.5
    return math.exp(sum(float(c) * u ** i for i, c in enumerate(LOW_A)))


def sprt_r(t):
    a, b, a4, b4 = DEV
    if abs(t - 0.01) < 1e-12:
        return RTPW
    wr = wr_high_f(t) if t >= 0 else wr_low_f(t + 273.15)
    w = wr
    for _ in range(100):
        u = w - 1
        w = wr + (a * u + b * u * u if t >= 0 else a4 * u + b4 * u * math.log(w))
    return RTPW * w


# ---- exact arithmetic ------------------------------------------------------

def dec(fr):
    return Decimal(fr.numerator) / Decimal(fr.denominator)


def ln(fr):
    return F(dec(fr).ln())


def least_squares(x, y, n):
    """Normal equations in Fractions, solved by exact elimination."""
    m = [[sum(xk ** (r + c) for xk in x) for c in range(n)]
         + [sum(xk ** r * yk for xk, yk in zip(x, y))] for r in range(n)]
    for j in range(n):
        p = next(i for i in range(j, n) if m[i][j] != 0)
        m[j], m[p] = m[p], m[j]
        for i in range(n):
            if i != j and m[i][j] != 0:
                f = m[i][j] / m[j][j]
                m[i] = [a - f * b for a, b in zip(m[i], m[j])]
    return [m[r][n] / m[r][r] for r in range(n)]


def poly(coeffs, u):
    return sum(Decimal(c) * u ** i for i, c in enumerate(coeffs))


def wr_high(t):
    return poly(HIGH_C, (t - 481) / Decimal(481))


def wr_low(T):
    return poly(LOW_A, ((T / Decimal("273.16")).ln() + Decimal("1.5")) / Decimal("1.5")).exp()


def its90_high(t, r):
    w1, w2 = r[1] / r[0], r[2] / r[0]
    d1, d2 = w1 - wr_high(t[1]), w2 - wr_high(t[2])
    u1, u2 = w1 - 1, w2 - 1
    a = (d1 * u2 * u2 - d2 * u1 * u1) / (u2 * u2 * u1 - u1 * u1 * u2)
    return a, (d2 - a * u2) / (u2 * u2)


def its90_low(t, r):
    T1, T2 = t[1] + Decimal("273.15"), t[2] + Decimal("273.15")
    w1, w2 = r[1] / r[0], r[2] / r[0]
    d1, d2 = w1 - wr_low(T1), w2 - wr_low(T2)
    u1, u2 = w1 - 1, w2 - 1
    l1, l2 = w1.ln(), w2.ln()
    d = (l2 - l1) * u2 * u1
    return (l2 * d1 * u2 - l1 * d2 * u1) / d, (d2 * u1 - d1 * u2) / d


def exact_fit(fit, ts, rs):
    """A B C D R0 A4 B4 as Decimals (None: the field stays "0")."""
    t = [F(Decimal(s)) for s in ts]
    r = [F(Decimal(s)) for s in rs]
    if fit in ("R(T)", "T(R)"):
        inv_t = [1 / (tk + ZERO_C) for tk in t]
        ln_r = [ln(rk) for rk in r]
        x, y = (inv_t, ln_r) if fit == "R(T)" else (ln_r, inv_t)
        c = least_squares(x, y, 4)
        return [dec(v) for v in c] + [None, None, None]
    if fit == "CVD":
        c = least_squares(t, r, 3)
        return [dec(c[1] / c[0]), dec(c[2] / c[0]), None, None, dec(c[0]), None, None]
    # ITS90: pairs sorted by temperature; the 0 °C point is the reference.
    pairs = sorted(zip(t, r), key=lambda p: p[0])
    td = [dec(p[0]) for p in pairs]
    rd = [dec(p[1]) for p in pairs]
    zero = Decimal(0)
    a = b = a4 = b4 = zero
    if len(pairs) == 3 and abs(td[0]) <= Decimal("0.1"):
        r0 = rd[0]
        a, b = its90_high(td, rd)
    elif len(pairs) == 3:
        r0 = rd[2]
        a4, b4 = its90_low(td[2::-1], rd[2::-1])
    else:
        r0 = rd[2]
        a4, b4 = its90_low(td[2::-1], rd[2::-1])
        a, b = its90_high(td[2:], rd[2:])
    return [a, b, None, None, r0, a4, b4]


def stored_text(value, digits):
    """The stored form: d.ddd…E±XX, rounded from the exact value."""
    if value is None:
        return "0"
    if value == 0:
        return "0." + "0" * digits + "E+00"
    mantissa, exponent = format(value, ".%dE" % digits).split("E")
    e = int(exponent)
    return "%sE%s%02d" % (mantissa, "-" if e < 0 else "+", abs(e))


def exact_text(value):
    return "0" if value is None else format(value, ".29E")


# ---- the sets ----------------------------------------------------------------

def noisy(ts, rng, noise):
    return [t + rng.uniform(-noise, noise) for t in ts]


def linspace(lo, hi, n):
    return [lo + (hi - lo) * k / (n - 1) for k in range(n)]


def make(name, fit, true_t, measured_t=None):
    """Resistances from the true temperatures, reference texts from the
    measured ones (the reference's own noise)."""
    measured_t = true_t if measured_t is None else measured_t
    sensor = {"R(T)": thermistor_r, "T(R)": thermistor_r, "CVD": pt100_r,
              "ITS90": sprt_r}[fit]
    ts = ["%.6f" % t for t in measured_t]
    rs = ["%.8f" % sensor(t) for t in true_t]
    return name, fit, ts, rs


def sets():
    rng = random.Random(26)
    out = []
    mk = 0.0017  # uniform ±1.7 mK: about 1 mK standard deviation

    # Thermistors on narrow ranges, where the raw normal equations break down.
    for fit in ("R(T)", "T(R)"):
        for n in (4, 10):
            t = linspace(35, 38, n)
            out.append(make("%s 35-38 °C, %d points, 1 mK noise" % (fit, n), fit, t,
                            noisy(t, rng, mk)))
        t = linspace(35, 36, 4)
        out.append(make("%s 35-36 °C, 4 points, 1 mK noise" % fit, fit, t, noisy(t, rng, mk)))
        t = linspace(20, 23, 20)
        out.append(make("%s 20-23 °C, 20 points, 1 mK noise" % fit, fit, t, noisy(t, rng, mk)))
    # Platinum near 0 °C.
    t = linspace(-0.5, 0.5, 5)
    out.append(make("CVD -0.5..0.5 °C, 5 points, 1 mK noise", "CVD", t, noisy(t, rng, mk)))
    out.append(make("CVD 0..1 °C, 3 points", "CVD", [0, 0.5, 1]))
    t = linspace(150, 153, 6)
    out.append(make("CVD 150-153 °C, 6 points, 1 mK noise", "CVD", t, noisy(t, rng, mk)))
    out.append(make("ITS90 0.01, 0.5, 1 °C", "ITS90", [0.01, 0.5, 1.0]))
    out.append(make("ITS90 -1, -0.5, 0.01 °C", "ITS90", [-1.0, -0.5, 0.01]))
    out.append(make("ITS90 -1 .. 1 °C, 5 points", "ITS90", [-1.0, -0.5, 0.01, 0.5, 1.0]))
    # Wide sets, right before and after.
    out.append(make("R(T) 0-75 °C, 4 points", "R(T)", [0, 25, 50, 75]))
    out.append(make("T(R) -20..100 °C, 8 points", "T(R)", [-20, 0, 10, 25, 40, 60, 85, 100]))
    out.append(make("CVD 0-200 °C, 9 points", "CVD", linspace(0, 200, 9)))
    out.append(make("ITS90 fixed points, 5", "ITS90",
                    [-189.3442, -38.8344, 0.01, 231.928, 419.527]))
    out.append(make("ITS90 0.01, 231.928, 419.527 °C", "ITS90", [0.01, 231.928, 419.527]))

    # A sweep: 3 to 20 points spread over 1 to 150 K, 1 mK noise.
    spans = [1.01, 1.5, 2, 3, 5, 10, 20, 50, 100, 150]
    for fit, lo, hi, least in (("R(T)", -30, 120, 4), ("T(R)", -30, 120, 4),
                               ("CVD", -150, 400, 3)):
        for k, span in enumerate(spans):
            n = rng.randint(least, 20)
            centre = rng.uniform(lo + span / 2, hi - span / 2)
            inner = sorted(rng.uniform(-span / 2, span / 2) for _ in range(n - 2))
            t = [centre - span / 2] + [centre + v for v in inner] + [centre + span / 2]
            rng.shuffle(t)
            out.append(make("%s sweep %d: %d points over %g K" % (fit, k + 1, n, span), fit,
                            t, noisy(t, rng, mk)))
    for span in (1, 5, 30, 200):
        out.append(make("ITS90 above 0 over %g K" % span, "ITS90", [0.01, span / 2, span]))
        out.append(make("ITS90 below 0 over %g K" % span, "ITS90", [-span, -span / 2, 0.01]))
        out.append(make("ITS90 five over %g K" % span, "ITS90",
                        [-span / 2, -span / 4, 0.01, span / 4, span / 2]))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(here, "fixtures"), exist_ok=True)
    lines = ["# Written by exact_fits.py: point sets and their exact coefficients",
             "# (A B C D R0 A4 B4; \"0\": a field the fit never fills)."]
    for name, fit, ts, rs in sets():
        values = exact_fit(fit, ts, rs)
        digits = 8 if fit == "ITS90" else 10
        lines += ["set " + name, "fit " + fit, "t " + " ".join(ts), "R " + " ".join(rs),
                  "exact " + " ".join(exact_text(v) for v in values),
                  "text " + " ".join(stored_text(v, digits) for v in values), ""]
    with open(os.path.join(here, "fixtures", "exact_fits.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
