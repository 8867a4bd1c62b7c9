// pack's exact arithmetic at the edges of its ranges.
#include "LoopTiming.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes a uint128 in decimal, building the string from the lowest digit up; the do-while makes
// zero come out as "0" rather than empty.
std::string Text(uint128 v)
{
    std::string s;
    do
        s.insert(s.begin(), char('0' + int(v % 10)));
    while ((v /= 10) != 0);
    return s;
}
} // namespace

TEST(LoopTiming, ParsesDecimalsExactly)
{
    const struct
    {
        const char* text;
        bool ok;
        const char* num;
        const char* den;
    } cases[] = {
        {"120", true, "120", "1"},
        {"0.5", true, "5", "10"},
        {".25", true, "25", "100"},
        {"7.", true, "7", "1"},
        {"000000000123.4500000000000", true, "12345", "100"},
        {"999999999.999999999", true, "999999999999999999", "1000000000"},
        {"1000000000", false, "", ""},
        {"0.0000000001", false, "", ""},
        {"", false, "", ""},
        {".", false, "", ""},
        {"-1", false, "", ""},
        {"+1", false, "", ""},
        {"1e3", false, "", ""},
        {"1.2.3", false, "", ""},
        {" 1", false, "", ""},
    };
    // The table sets the limits: at most nine digits before and nine after the point. Leading
    // zeros of the whole part and trailing zeros of the fraction don't count, so 1000000000 and
    // 0.0000000001 fail. The denominator is 10 to the number of kept fraction digits, so 123.45
    // gives 12345/100.
    for (const auto& c : cases)
    {
        Decimal d;
        ASSERT_EQ(c.ok, ParseDecimal(c.text, d)) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(c.num, Text(d.num)) << c.text;
            EXPECT_EQ(c.den, Text(d.den)) << c.text;
        }
    }
}

TEST(LoopTiming, RoundsHalfAwayFromZero)
{
    // Exact halves round up, so 3/2 = 1.5 gives 2 and 5/2 = 2.5 gives 3. 4/3 ≈ 1.33 and 5/3 ≈ 1.67
    // go to the nearest integer.
    EXPECT_EQ(2u, uint64_t(RoundDiv(3, 2)));
    EXPECT_EQ(1u, uint64_t(RoundDiv(4, 3)));
    EXPECT_EQ(2u, uint64_t(RoundDiv(5, 3)));
    EXPECT_EQ(3u, uint64_t(RoundDiv(5, 2)));
    EXPECT_EQ(0u, uint64_t(RoundDiv(0, 7)));
    // The largest uint128 is odd, so halving it leaves exactly .5, and rounding must yield big/2 +
    // 1 without wrapping.
    const uint128 big = ~uint128(0);
    EXPECT_EQ(Text(big / 2 + 1), Text(RoundDiv(big, 2)));
}

TEST(LoopTiming, LargestInputsDoNotOverflow)
{
    Decimal most;
    ASSERT_TRUE(ParseDecimal("999999999.999999999", most));
    // (10^18 - 1) x 65535 x 61440 / (10^9 x 1): exact value computed with arbitrary precision.
    EXPECT_EQ("4026470399999999996", Text(LengthFromBars(most, 65535, 1)));
    // (10^18 - 1) x 65535 x 4 x 60000 x 768000 / (10^9 x 1 x 1).
    EXPECT_EQ("12079411199999999987920589", Text(TempoFromBars(most, 65535, 1, 768000, 1)));
    // 4294967295 x 2147483647 x 15360 / (60000 x 1000), rounded.
    EXPECT_EQ("2361183239785555", Text(LengthFromTempo(4294967295u, 2147483647u, 1000)));
    // 4294967294 x 2147483647 / 4294967295 = 2147483646.5000000001..., rounded up.
    EXPECT_EQ("2147483647", Text(SlicePosition(4294967294u, 2147483647u, 4294967295u)));
}
