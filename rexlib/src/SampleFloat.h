#pragma once
#include <cstdint>

// The program that installs the loops turns each float back into an integer by one fixed rule:
// the float times full scale (32767 or 8388607) in single precision, truncated toward zero and
// saturated. The single-precision quotient s / full scale survives that rule for every 16-bit and
// every 24-bit s (the decoder's tests check all of them), so the installed audio is bit-identical
// to the file's. Keep both operations in single precision.
inline float FloatFromSample(int32_t s, bool wide)
{
    return static_cast<float>(s) / (wide ? 8388607.0f : 32767.0f);
}
