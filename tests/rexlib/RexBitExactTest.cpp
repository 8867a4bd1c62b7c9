// Every 16-bit and every 24-bit sample, rendered by the decoder and turned back by the
// installer's conversion, is the same integer again.
#include "SampleConversion.h"
#include "rexlib/LoopBytes.h"
#include "rexshared.h"

#include <gtest/gtest.h>

using namespace loopbytes;

namespace
{
// A mono loop holding every value of the bit depth once, as one slice; returns how many samples
// do not come back.
long MismatchesAtDepth(int depth)
{
    const int32_t lo = depth == 24 ? -8388608 : -32768;
    const int32_t hi = depth == 24 ? 8388607 : 32767;
    std::vector<int32_t> samples;
    samples.reserve(size_t(hi - lo) + 1);
    for (int32_t s = lo;; ++s)
    {
        samples.push_back(s);
        if (s == hi)
            break;
    }
    Head head;
    head.depth = uint32_t(depth);
    const uint32_t frames = uint32_t(samples.size());
    Bytes file = Form({HeadChunk(head), SliceChunk({{0, 0, frames}}), AudioChunk(samples, depth)});

    REXHandle h = 0;
    EXPECT_EQ(kREXError_NoError, REXCreate(&h, reinterpret_cast<const char*>(file.data()),
                                           long(file.size()), nullptr, nullptr));
    file = Bytes();
    std::vector<float> rendered(frames);
    float* buffers[1] = {rendered.data()};
    EXPECT_EQ(kREXError_NoError, REXRenderSlice(h, 0, long(frames), buffers));
    REXDelete(&h);

    long mismatches = 0;
    for (uint32_t i = 0; i < frames; ++i)
    {
        if (SampleFromFloat(rendered[i], depth) != samples[i] && ++mismatches <= 10)
            ADD_FAILURE() << depth << "-bit sample " << samples[i] << " came back as "
                          << SampleFromFloat(rendered[i], depth);
    }
    return mismatches;
}
} // namespace

TEST(RexBitExact, EverySampleOfEachDepth)
{
    ASSERT_EQ(kREXError_NoError, Open());
    for (int depth : {16, 24})
    {
        SCOPED_TRACE(depth);
        EXPECT_EQ(0, MismatchesAtDepth(depth));
    }
    Close();
}

// Each layout renders each slice length, the rest of a block included, to the exact quotient of
// every sample, channel by channel.
TEST(RexBitExact, EveryLayoutAtEveryLength)
{
    ASSERT_EQ(kREXError_NoError, Open());
    for (int depth : {16, 24})
        for (uint32_t channels : {1u, 2u})
        {
            const float full = depth == 24 ? 8388607.0f : 32767.0f;
            const std::vector<uint32_t> lengths = {1, 2, 3, 4, 5, 7, 8, 9, 13, 64, 1001};
            std::vector<Slice> slices;
            std::vector<int32_t> samples;
            uint32_t first = 0;
            for (size_t i = 0; i < lengths.size(); ++i)
            {
                slices.push_back({uint32_t(i * 100), first, lengths[i]});
                first += lengths[i];
            }
            // Both signs, full scale, and values whose low bytes differ from their high ones.
            for (uint32_t i = 0; i < first * channels; ++i)
            {
                const int32_t step = depth == 24 ? 65537 : 257;
                const int32_t top = int32_t(full);
                samples.push_back(int32_t((i * 7919u * uint32_t(step)) % uint32_t(2 * top + 2)) -
                                  top - 1);
            }
            Head head;
            head.depth = uint32_t(depth);
            head.channels = channels;
            Bytes file = Form({HeadChunk(head), SliceChunk(slices), AudioChunk(samples, depth)});
            REXHandle h = 0;
            ASSERT_EQ(kREXError_NoError, REXCreate(&h, reinterpret_cast<const char*>(file.data()),
                                                   long(file.size()), nullptr, nullptr));
            for (size_t i = 0; i < slices.size(); ++i)
            {
                SCOPED_TRACE(testing::Message() << depth << " bits, " << channels
                                                << " channels, slice of " << lengths[i]);
                std::vector<float> out[2] = {std::vector<float>(lengths[i]),
                                             std::vector<float>(lengths[i])};
                float* buffers[2] = {out[0].data(), out[1].data()};
                ASSERT_EQ(kREXError_NoError, REXRenderSlice(h, long(i), long(lengths[i]), buffers));
                for (uint32_t k = 0; k < lengths[i]; ++k)
                    for (uint32_t c = 0; c < channels; ++c)
                        ASSERT_EQ(out[c][k],
                                  float(samples[(slices[i].firstFrame + k) * channels + c]) / full)
                            << "frame " << k << ", channel " << c;
            }
            REXDelete(&h);
        }
    Close();
}
