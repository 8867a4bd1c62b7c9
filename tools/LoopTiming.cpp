/*
 * Turns decimal text into exact ratios, then turns bars, BPM and frame counts into tempos in
 * thousandths of a BPM and lengths or positions in ticks, each with a single RoundDiv on 128-bit
 * integers so nothing is rounded twice.
 */
#include "LoopTiming.h"

bool ParseDecimal(const char* text, Decimal& value)
{
    uint128 num = 0;
    uint128 den = 1;
    int whole = 0;
    int fraction = 0;
    bool digits = false;
    const char* p = text;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        digits = true;
        num = num * 10 + uint128(*p - '0');
        // num stays 0 through leading zeros, so "0012" counts two whole digits.
        if (num > 0 && ++whole > 9)
            return false;
    }
    if (*p == '.')
    {
        // Trailing zeros add nothing, so they do not count against the limit.
        const char* end = ++p;
        while (*end >= '0' && *end <= '9')
            ++end;
        const char* last = end;
        // "1.500" keeps only "5": num 15, den 10.
        while (last > p && last[-1] == '0')
            --last;
        // A lone "." has no digits and fails; "5." passes.
        digits = digits || end > p;
        for (; p < last; ++p)
        {
            if (++fraction > 9)
                return false;
            num = num * 10 + uint128(*p - '0');
            den *= 10;
        }
        p = end;
    }
    if (!digits || *p != 0)
        return false;
    value.num = num;
    value.den = den;
    return true;
}

// 7 / 2 gives 3 + (1 >= 1) = 4; 5 / 3 gives 1 + (2 >= 1) = 2.
uint128 RoundDiv(uint128 a, uint128 b)
{
    // Non-negative operands: half away from zero is half up.
    return a / b + (a % b >= b - a % b ? 1 : 0);
}

uint128 TempoFromBpm(const Decimal& bpm)
{
    return RoundDiv(bpm.num * 1000, bpm.den);
}

uint128 LengthFromBars(const Decimal& bars, uint32_t num, uint32_t den)
{
    // < 10^18 x 2^16 x 61440 and 10^9 x 2^16.
    return RoundDiv(bars.num * num * (4 * kTicksPerQuarter), bars.den * den);
}

uint128 TempoFromBars(const Decimal& bars, uint32_t num, uint32_t den, uint32_t rate,
                      uint64_t frames)
{
    // < 10^18 x 2^16 x 4 x 60000 x 2^20 (about 1.6 x 10^34) and 10^9 x 2^16 x 2^64 (2^128 is
    // about 3.4 x 10^38).
    return RoundDiv(bars.num * num * 4 * 60000 * rate, bars.den * den * frames);
}

uint128 LengthFromTempo(uint64_t frames, uint64_t tempo, uint32_t rate)
{
    // 88200 frames at 44100 Hz and 120000 give 61440 ticks: two seconds are four quarters.
    return RoundDiv(uint128(frames) * tempo * kTicksPerQuarter, uint128(60000) * rate);
}

uint128 SlicePosition(uint64_t first, uint64_t length, uint64_t frames)
{
    return RoundDiv(uint128(first) * length, frames);
}
