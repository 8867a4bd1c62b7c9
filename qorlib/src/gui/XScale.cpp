/*
 * Converts positions between toolkit and screen pixels at a scale counted in quarters. Floor
 * division rounds negative coordinates the same way as positive ones.
 */
#include "XScale.h"

#include <cmath>

namespace
{
const int kMinQuarters = 4;
const int kMaxQuarters = 12;

// a / b rounded down, for b > 0.
long FloorDiv(long a, long b)
{
    return a >= 0 ? a / b : -((b - 1 - a) / b);
}
} // namespace

XScale::XScale(int quarters)
    : m_quarters(quarters < kMinQuarters   ? kMinQuarters
                 : quarters > kMaxQuarters ? kMaxQuarters
                                           : quarters)
{
}

XScale XScale::Nearest(double ratio)
{
    if (!(ratio > 0) || ratio > kMaxQuarters)
        return XScale(ratio > kMaxQuarters ? kMaxQuarters : kMinQuarters);
    // 1.3 gives floor(5.7) = 5 quarters. The constructor clamps any result outside 4 .. 12.
    return XScale((int)std::floor(ratio * 4 + 0.5));
}

long XScale::ToScreen(long v) const
{
    return FloorDiv(v * m_quarters + 2, 4);
}

long XScale::FromScreen(long v) const
{
    // At 5 quarters, ToScreen puts toolkit pixel 1 on screen 1 .. 2. So screen 1 and 2 map back to
    // 1, and screen -1 maps to -1.
    return FloorDiv(4 * v + 1 + m_quarters, m_quarters) - 1;
}

long XScale::ScreenEdge(double v) const
{
    return (long)std::floor(v * m_quarters / 4 + 0.5);
}

void XScale::LineSpan(int v, int lo, int hi, long* first, long* end) const
{
    *first = ToScreen((long)v);
    *end = ToScreen((long)v + 1);
    if (*end - *first <= LineThickness())
        return;
    // A v in the lower half keeps the first pixels. At 6 quarters, v = 0 spans [0, 2), and with lo
    // 0 and hi 10 it keeps [0, 1).
    if (2 * v < lo + hi)
        *end = *first + LineThickness();
    else
        *first = *end - LineThickness();
}
