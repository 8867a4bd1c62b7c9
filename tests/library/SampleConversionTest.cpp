/*
 * Checks that the block packer turns floats into big-endian 16- or 24-bit samples that match, byte
 * for byte, what SampleFromFloat gives one sample at a time. HardFloats gathers the inputs where
 * rounding and clipping are easiest to get wrong. The test then packs them at several start
 * offsets and counts and guards the bytes after the block against any write past its end.
 */
#include "SampleConversion.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Copies the bits rather than casting pointers, so any pattern, a NaN among them, arrives as a
// float unchanged.
float FromBits(uint32_t bits)
{
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// Floats where the rule can go wrong: every kind of NaN and infinity, zeros, denormals, full
// scale and its neighbours, the integers' quotients and the halves between them, and random bit
// patterns and random values around full scale.
std::vector<float> HardFloats()
{
    std::vector<float> v = {std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::signaling_NaN(),
                            FromBits(0x7f800001u),
                            FromBits(0xffffffffu),
                            INFINITY,
                            -INFINITY,
                            0.0f,
                            -0.0f,
                            FLT_MIN,
                            -FLT_MIN,
                            FromBits(1),
                            FromBits(0x80000001u),
                            FLT_MAX,
                            -FLT_MAX};
    // For each edge and its three next steps away from zero, adds the neighbour on the far side
    // and the neighbour toward zero. For 1.0f this gives floats just above and just below full
    // scale.
    for (float edge : {1.0f, -1.0f, 1.0f / 32767.0f, -1.0f / 32767.0f, 1.0f / 8388607.0f})
        for (float f = edge, i = 0; i < 4; i++)
        {
            v.push_back(std::nextafter(f, 2 * edge));
            v.push_back(std::nextafter(f, 0.0f));
            f = std::nextafter(f, 2 * edge);
        }
    // The range goes past 32767 so that clipping is covered, and the added half lands each value
    // midway between two 16-bit steps.
    for (int32_t s = -40000; s <= 40000; s += 7)
    {
        v.push_back(float(s) / 32767.0f);
        v.push_back((float(s) + 0.5f) / 32767.0f);
    }
    for (int32_t s = -8400000; s <= 8400000; s += 997)
    {
        v.push_back(float(s) / 8388607.0f);
        v.push_back((float(s) + 0.5f) / 8388607.0f);
    }
    // The fixed seed makes every run draw the same values.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-1.1f, 1.1f);
    for (int i = 0; i < 200000; i++)
    {
        v.push_back(FromBits(random()));
        v.push_back(near(random));
    }
    return v;
}
} // namespace

// The block conversion gives, for every sample, the rule's value in the file's byte order, at
// every length and alignment, and writes nothing past its last sample.
TEST(SampleConversionTest, BlocksGiveTheRulesBytes)
{
    const std::vector<float> floats = HardFloats();
    for (int bits : {16, 24})
    {
        const size_t width = size_t(bits / 8);
        std::vector<unsigned char> expected;
        for (float f : floats)
        {
            // The cast to unsigned keeps the two's-complement bits, so a sample of -1 gives 0xFF
            // bytes.
            const uint32_t v = uint32_t(SampleFromFloat(f, bits));
            if (bits == 24)
                expected.push_back(uint8_t(v >> 16));
            expected.push_back(uint8_t(v >> 8));
            expected.push_back(uint8_t(v));
        }
        // The 16 spare bytes stay filled with 0xA5 so that any write past the block shows.
        std::vector<unsigned char> out(floats.size() * width + 16);
        // Offsets 1 and 3 move the input off its alignment. For example, 24 bits, first 1 and
        // count 5 must give 15 bytes that match expected[3] through expected[17].
        for (size_t first : {0, 1, 3})
            for (size_t count : {size_t(0), size_t(1), size_t(4), size_t(5), size_t(8), size_t(9),
                                 size_t(13), floats.size() - first})
            {
                SCOPED_TRACE(testing::Message() << bits << " bits, " << count << " from " << first);
                std::fill(out.begin(), out.end(), 0xA5);
                ASSERT_EQ(PackSamplesBigEndian(floats.data() + first, count, bits, out.data()),
                          count * width);
                for (size_t i = 0; i < count * width; i++)
                    ASSERT_EQ(out[i], expected[first * width + i])
                        << "sample " << first + i / width << " = " << floats[first + i / width];
                for (size_t i = count * width; i < out.size(); i++)
                    ASSERT_EQ(out[i], 0xA5) << "written past the end at " << i;
            }
    }
}
