#pragma once
#include <cstdint>

// The one float-to-integer rule of the audio writer, shared with the decoder's tests: the float
// times full scale in single precision, truncated toward zero, saturated to the bit depth's range.
// bitDepth is 16 or 24.
inline int32_t SampleFromFloat(float value, int bitDepth)
{
    const bool wide = bitDepth == 24;
    const float scaled = value * (wide ? 8388607.0f : 32767.0f);
    const int32_t hi = wide ? 8388607 : 32767;
    const int32_t lo = wide ? -8388608 : -32768;
    if (scaled != scaled)
        return 0;
    if (scaled >= static_cast<float>(hi))
        return hi;
    if (scaled <= static_cast<float>(lo))
        return lo;
    return static_cast<int32_t>(scaled);
}
