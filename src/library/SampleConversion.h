#pragma once
#include <cstddef>
#include <cstdint>

// The one float-to-integer rule of the audio writer, shared with the decoder's tests: the float
// times full scale in single precision, truncated toward zero, saturated to the bit depth's range.
// bitDepth is 16 or 24.
inline int32_t SampleFromFloat(float value, int bitDepth)
{
    const bool wide = bitDepth == 24;
    const float hi = wide ? 8388607.0f : 32767.0f;
    const float lo = wide ? -8388608.0f : -32768.0f;
    // Selects rather than branches, so that block conversions vectorise. NaN becomes 0.
    float scaled = value * hi;
    scaled = scaled == scaled ? scaled : 0.0f;
    scaled = scaled < hi ? scaled : hi;
    scaled = scaled > lo ? scaled : lo;
    return static_cast<int32_t>(scaled);
}

// Converts count samples by SampleFromFloat and stores each in bitDepth / 8 bytes, most
// significant first (the audio file's order); the same bytes as one item at a time. Returns the
// number of bytes stored. bitDepth is 16 or 24.
size_t PackSamplesBigEndian(const float* in, size_t count, int bitDepth, unsigned char* out);
