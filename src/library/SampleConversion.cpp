#include "SampleConversion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
size_t PackOneByOne(const float* in, size_t count, int bitDepth, unsigned char* out)
{
    unsigned char* p = out;
    for (size_t i = 0; i < count; i++)
    {
        const uint32_t v = static_cast<uint32_t>(SampleFromFloat(in[i], bitDepth));
        if (bitDepth == 24)
            *p++ = static_cast<unsigned char>(v >> 16);
        *p++ = static_cast<unsigned char>(v >> 8);
        *p++ = static_cast<unsigned char>(v);
    }
    return static_cast<size_t>(p - out);
}

#if defined(__SSE2__)
// SampleFromFloat four at a time. The SSE min and max keep their first operand exactly where the
// rule's comparisons do, and NaN is zeroed before them, so every lane is the rule's value.
inline __m128i SamplesFromFloats(__m128 value, __m128 hi, __m128 lo)
{
    __m128 scaled = _mm_mul_ps(value, hi);
    scaled = _mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled));
    scaled = _mm_min_ps(scaled, hi);
    scaled = _mm_max_ps(scaled, lo);
    return _mm_cvttps_epi32(scaled);
}

size_t Pack16(const float* in, size_t count, unsigned char* out)
{
    const __m128 hi = _mm_set1_ps(32767.0f);
    const __m128 lo = _mm_set1_ps(-32768.0f);
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i a = SamplesFromFloats(_mm_loadu_ps(in + i), hi, lo);
        const __m128i b = SamplesFromFloats(_mm_loadu_ps(in + i + 4), hi, lo);
        // In range already, so the saturating pack only narrows.
        const __m128i v = _mm_packs_epi32(a, b);
        const __m128i swapped = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), swapped);
    }
    return 2 * i + PackOneByOne(in + i, count - i, 16, out + 2 * i);
}

size_t Pack24(const float* in, size_t count, unsigned char* out)
{
    const __m128 hi = _mm_set1_ps(8388607.0f);
    const __m128 lo = _mm_set1_ps(-8388608.0f);
    const __m128i low24 = _mm_set1_epi64x(0xFFFFFF);
    const __m128i high24 = _mm_set1_epi64x(0xFFFFFF000000);
    size_t i = 0;
    // Each group's second store runs two bytes past it, into the next group's place: the last
    // samples are left to the loop below.
    for (; i + 4 < count; i += 4)
    {
        __m128i v = _mm_slli_epi32(SamplesFromFloats(_mm_loadu_ps(in + i), hi, lo), 8);
        // Byte-swapped, each lane holds its three bytes first, in the file's order.
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        // Two samples' six bytes at the start of each 64-bit half.
        v = _mm_or_si128(_mm_and_si128(v, low24), _mm_and_si128(_mm_srli_epi64(v, 8), high24));
        unsigned char* p = out + 3 * i;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 6), _mm_unpackhi_epi64(v, v));
    }
    return 3 * i + PackOneByOne(in + i, count - i, 24, out + 3 * i);
}
#endif
} // namespace

size_t PackSamplesBigEndian(const float* in, size_t count, int bitDepth, unsigned char* out)
{
#if defined(__SSE2__)
    return bitDepth == 24 ? Pack24(in, count, out) : Pack16(in, count, out);
#else
    return PackOneByOne(in, count, bitDepth, out);
#endif
}
