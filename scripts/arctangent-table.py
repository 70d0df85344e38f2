#!/usr/bin/env python3
"""Prints the table of projector/calibration/pose/ArcTangentTable.h: for each centre c of the
arctangent's buckets, c, atan(c) and pi/2 - atan(c), the last two as pairs of doubles (high part,
rest), from 80-digit decimal arithmetic."""
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 80


def atan(x):
    # atan(x) = 2 atan(x / (1 + sqrt(1 + x^2))) until the series converges fast.
    halvings = 0
    while abs(x) > Decimal("0.05"):
        x = x / (1 + (1 + x * x).sqrt())
        halvings += 1
    total, power, k = Decimal(0), x, 0
    while True:
        term = power / (2 * k + 1)
        if abs(term) < Decimal(10) ** -75:
            break
        total += term if k % 2 == 0 else -term
        power *= x * x
        k += 1
    return total * 2**halvings


def pair(value):
    high = float(value)
    return high, float(value - Decimal(high))


# Bucket 0 holds ratios below 2^-27 (centre 0); then 16 buckets per binade 2^e .. 2^(e+1) for
# e = -27 .. -1, centred at 2^e (1 + (2j + 1) / 32); the last one holds the ratio 1.
centres = [Fraction(0)]
for exponent in range(-27, 0):
    centres += [Fraction(2) ** exponent * (1 + Fraction(2 * j + 1, 32)) for j in range(16)]
centres.append(1 + Fraction(1, 32))

half_pi = 2 * atan(Decimal(1))
for c in centres:
    angle = atan(Decimal(c.numerator) / Decimal(c.denominator))
    high, low = pair(angle)
    complement_high, complement_low = pair(half_pi - angle)
    values = [float(c), high, low, complement_high, complement_low]
    print("    {" + ", ".join(v.hex() for v in values) + "},")
