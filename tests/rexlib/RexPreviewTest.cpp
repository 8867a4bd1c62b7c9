// The preview: every slice at its tick position for the preview tempo, the loop repeating.
#include "SampleConversion.h"
#include "rexlib/LoopBytes.h"
#include "rexshared.h"

#include <gtest/gtest.h>

using namespace loopbytes;

namespace
{
class RexPreview : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(kREXError_NoError, Open()); }
    void TearDown() override
    {
        REXDelete(&m_h);
        Close();
    }

    void Load(const Bytes& file)
    {
        ASSERT_EQ(kREXError_NoError, REXCreate(&m_h, reinterpret_cast<const char*>(file.data()),
                                               long(file.size()), nullptr, nullptr));
    }

    // The next frames of the preview in batches of `batch` frames, as 16-bit integers, one
    // vector per channel.
    std::vector<std::vector<int32_t>> Play(long frames, long batch, int channels = 1)
    {
        std::vector<std::vector<int32_t>> out(static_cast<size_t>(channels));
        std::vector<float> left(static_cast<size_t>(batch)), right(static_cast<size_t>(batch));
        float* buffers[2] = {left.data(), right.data()};
        for (long done = 0; done < frames; done += batch)
        {
            const long n = std::min(batch, frames - done);
            EXPECT_EQ(kREXError_NoError, REXRenderPreviewBatch(m_h, n, buffers));
            for (int c = 0; c < channels; ++c)
                for (long k = 0; k < n; ++k)
                    out[size_t(c)].push_back(SampleFromFloat(buffers[c][k], 16));
        }
        return out;
    }

    REXHandle m_h = 0;
};

// At 1000 Hz and 60 BPM a quarter note is 1000 frames; the loop is one quarter (15360 ticks).
// Slice 0: frames 0-3 (samples 1..4) at tick 0; slice 1: frames 4-7 (samples 5..8) at tick 7680.
Bytes QuarterLoop(int channels = 1)
{
    Head head;
    head.rate = 1000;
    head.tempo = 60000;
    head.length = 15360;
    head.channels = uint32_t(channels);
    std::vector<int32_t> samples;
    for (int i = 1; i <= 8; ++i)
    {
        samples.push_back(i);
        if (channels == 2)
            samples.push_back(-i);
    }
    return Form({HeadChunk(head), SliceChunk({{0, 0, 4}, {7680, 4, 4}}), AudioChunk(samples, 16)});
}

// What the quarter loop plays over `frames` frames when it lasts loopFrames frames and slice 1
// starts at start1.
std::vector<int32_t> Expected(long frames, long loopFrames, long start1)
{
    std::vector<int32_t> out;
    for (long f = 0; f < frames; ++f)
    {
        const long p = f % loopFrames;
        int32_t v = 0;
        if (p >= start1 && p - start1 < 4)
            v = int32_t(5 + p - start1);
        else if (p < start1 && p < 4)
            v = int32_t(1 + p);
        out.push_back(v);
    }
    return out;
}
} // namespace

TEST_F(RexPreview, SlicesSitAtTheirTicksAtTheFileTempo)
{
    Load(QuarterLoop());
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    // Odd batch sizes cross slice starts and the loop's end.
    EXPECT_EQ(Expected(2500, 1000, 500), Play(2500, 7)[0]);
}

TEST_F(RexPreview, ExampleLoopAtItsTempo)
{
    Load(ExampleFile());
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    // Two beats at 120 BPM and 44100 Hz last 44100 frames; slice 1 starts on beat 2.
    const std::vector<int32_t> played = Play(44104, 1000)[0];
    std::vector<int32_t> expected(44104, 0);
    expected[0] = 0, expected[1] = -32768, expected[22050] = 32767, expected[22051] = 256;
    expected[44100] = 0, expected[44101] = -32768;
    EXPECT_EQ(expected, played);
}

TEST_F(RexPreview, FasterTempoCutsSlicesAndShortensTheLoop)
{
    Load(QuarterLoop());
    // 15000 BPM: the quarter lasts 4 frames, slice 1 starts at frame 2 and cuts slice 0.
    ASSERT_EQ(kREXError_NoError, REXSetPreviewTempo(m_h, 15000000));
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 5, 6, 1, 2, 5, 6, 1, 2}), Play(10, 3)[0]);
}

TEST_F(RexPreview, SlowerTempoLeavesSilence)
{
    Load(QuarterLoop());
    ASSERT_EQ(kREXError_NoError, REXSetPreviewTempo(m_h, 30000)); // 2000 frames, slice 1 at 1000
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    EXPECT_EQ(Expected(4100, 2000, 1000), Play(4100, 333)[0]);
}

TEST_F(RexPreview, TempoChangeKeepsThePlaceInTheLoop)
{
    Load(QuarterLoop());
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    Play(250, 250);                                                // a quarter of the way through
    ASSERT_EQ(kREXError_NoError, REXSetPreviewTempo(m_h, 120000)); // loop of 500 frames
    // Now at frame 125 of 500; slice 1 starts at 250.
    std::vector<int32_t> expected(125, 0);
    for (int32_t v : {5, 6, 7, 8})
        expected.push_back(v);
    EXPECT_EQ(expected, Play(129, 50)[0]);
}

TEST_F(RexPreview, StartRestartsAndStopStops)
{
    Load(QuarterLoop());
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    Play(3, 3);
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Play(3, 3)[0]);
    ASSERT_EQ(kREXError_NoError, REXStopPreview(m_h));
    float sample = 0;
    float* buffers[1] = {&sample};
    EXPECT_EQ(kREXError_PreviewNotRunning, REXRenderPreviewBatch(m_h, 1, buffers));
}

TEST_F(RexPreview, StereoPlaysBothChannels)
{
    Load(QuarterLoop(2));
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    const auto played = Play(1000, 64, 2);
    std::vector<int32_t> negated;
    for (int32_t v : Expected(1000, 1000, 500))
        negated.push_back(-v);
    EXPECT_EQ(Expected(1000, 1000, 500), played[0]);
    EXPECT_EQ(negated, played[1]);
}

TEST_F(RexPreview, ExtremeTemposStayInRange)
{
    Load(QuarterLoop());
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    // The fastest tempo: the loop shrinks to one frame where both slices start; the later one
    // plays.
    ASSERT_EQ(kREXError_NoError, REXSetPreviewTempo(m_h, 2147483647));
    EXPECT_EQ((std::vector<int32_t>{5, 5, 5}), Play(3, 2)[0]);
    // The slowest: a loop of 60 000 000 frames, silent after the first slice.
    ASSERT_EQ(kREXError_NoError, REXSetPreviewTempo(m_h, 1));
    ASSERT_EQ(kREXError_NoError, REXStartPreview(m_h));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 0, 0}), Play(6, 6)[0]);
}
