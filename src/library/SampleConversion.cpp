#include "SampleConversion.h"

#if defined(__SSE2__)
#include <tmmintrin.h>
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

// One byte shuffle puts four samples' bytes in the file's order (SSSE3; processors without it
// take the scalar loop). Each store runs four bytes past its group, into the next group's place:
// the last samples are left to the loop below.
__attribute__((target("ssse3"))) size_t Pack24(const float* in, size_t count, unsigned char* out)
{
    const __m128 hi = _mm_set1_ps(8388607.0f);
    const __m128 lo = _mm_set1_ps(-8388608.0f);
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    size_t i = 0;
    for (; i + 8 <= count; i += 4)
    {
        const __m128i v = SamplesFromFloats(_mm_loadu_ps(in + i), hi, lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(v, order));
    }
    return 3 * i + PackOneByOne(in + i, count - i, 24, out + 3 * i);
}
#endif
} // namespace

size_t PackSamplesBigEndian(const float* in, size_t count, int bitDepth, unsigned char* out)
{
#if defined(__SSE2__)
    static const bool bShuffle = __builtin_cpu_supports("ssse3");
    if (bitDepth != 24)
        return Pack16(in, count, out);
    return bShuffle ? Pack24(in, count, out) : PackOneByOne(in, count, 24, out);
#else
    return PackOneByOne(in, count, bitDepth, out);
#endif
}
