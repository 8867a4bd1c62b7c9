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
