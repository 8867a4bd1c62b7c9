#pragma once
#include <cstdint>

// Exact musical arithmetic of pack: every quantity is a ratio of integers that fit in 128 bits
// (the bounds are stated at each function), and every result is rounded half away from zero.

using uint128 = unsigned __int128;

constexpr uint64_t kTicksPerQuarter = 15360;
constexpr uint64_t kFormatMax = 2147483647; // largest tempo, length or position of a loop file

// A non-negative decimal number, num / den.
struct Decimal
{
    uint128 num = 0;
    uint128 den = 1;
};

// Digits with an optional point ("120", "0.5", ".25"): at most 9 significant digits before the
// point and 9 after it, so num < 10^18 and den <= 10^9. False for anything else.
bool ParseDecimal(const char* text, Decimal& value);

// a / b rounded half away from zero; b > 0.
uint128 RoundDiv(uint128 a, uint128 b);

// Tempo in thousandths of a BPM from a tempo in BPM.
uint128 TempoFromBpm(const Decimal& bpm);

// Loop length in ticks of `bars` bars of num/den: bars x num x 61440 / den.
uint128 LengthFromBars(const Decimal& bars, uint32_t num, uint32_t den);

// Tempo in thousandths that makes `frames` frames at `rate` last `bars` bars of num/den:
// Q x 60000 x rate / frames with Q = bars x num x 4 / den quarter notes. frames > 0.
uint128 TempoFromBars(const Decimal& bars, uint32_t num, uint32_t den, uint32_t rate,
                      uint64_t frames);

// Loop length in ticks of `frames` frames at `rate` and `tempo` thousandths (tempo <= kFormatMax,
// frames < 2^32): frames x tempo x 15360 / (60000 x rate).
uint128 LengthFromTempo(uint64_t frames, uint64_t tempo, uint32_t rate);

// Tick position of the frame `first` in a loop of `length` ticks and `frames` frames
// (first, frames < 2^32, length <= kFormatMax): first x length / frames.
uint128 SlicePosition(uint64_t first, uint64_t length, uint64_t frames);
