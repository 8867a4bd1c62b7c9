// Audio packed by quenzar-tool, decoded by the decoder library and turned back into integers by
// the installer's conversion gives the input samples, converted as pack documents.
#include "SampleConversion.h"
#include "rexshared.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace toolrun;

namespace
{
// Holds the library's info block for one decoded file and every sample turned back into an integer
// at the file's bit depth.
struct Decoded
{
    REXInfo info = {};
    std::vector<int32_t> samples; // interleaved, all slices end to end
};

Decoded Decode(const std::string& path)
{
    Decoded d;
    const std::vector<uint8_t> file = ReadBytes(path);
    // Decode opens the library itself and closes it at the end, so Open and Close pair up within
    // each call.
    EXPECT_EQ(kREXError_NoError, Open());
    REXHandle h = 0;
    // The whole file is handed to REXCreate as one buffer in memory.
    EXPECT_EQ(kREXError_NoError, REXCreate(&h, reinterpret_cast<const char*>(file.data()),
                                           long(file.size()), nullptr, nullptr));
    EXPECT_EQ(kREXError_NoError, REXGetInfo(h, sizeof d.info, &d.info));
    for (long i = 0; i < d.info.fSliceCount; ++i)
    {
        REXSliceInfo slice;
        EXPECT_EQ(kREXError_NoError, REXGetSliceInfo(h, i, sizeof slice, &slice));
        std::vector<float> left(static_cast<size_t>(slice.fSampleLength));
        std::vector<float> right(static_cast<size_t>(slice.fSampleLength));
        // Two buffers are always supplied, even for mono, and the right one is read only when
        // fChannels is 2. Stereo frames are pushed left then right, matching the interleaved
        // input.
        float* buffers[2] = {left.data(), right.data()};
        EXPECT_EQ(kREXError_NoError, REXRenderSlice(h, i, slice.fSampleLength, buffers));
        for (int32_t k = 0; k < slice.fSampleLength; ++k)
        {
            // SampleFromFloat turns each decoded float into an integer at the bit depth the file
            // reports, 16 or 24 in these tests.
            d.samples.push_back(SampleFromFloat(left[size_t(k)], d.info.fBitDepth));
            if (d.info.fChannels == 2)
                d.samples.push_back(SampleFromFloat(right[size_t(k)], d.info.fBitDepth));
        }
    }
    REXDelete(&h);
    Close();
    return d;
}

// Packs input as one slice (or a grid of 3) and decodes it.
Decoded PackAndDecode(const TempFolder& dir, const std::string& input, const char* grid = "1")
{
    const std::string out = dir / "round.rx2";
    // Each call overwrites round.rx2. Pack needs a tempo or bars, so 100 is used throughout, and
    // the grid sets the slice count.
    const ProgramResult r = RunTool({"pack", input, "-o", out, "--tempo", "100", "--grid", grid});
    EXPECT_EQ(0, r.status) << r.err;
    return Decode(out);
}

// Every 16-bit value once, in a shuffled but fixed order, split in channels.
std::vector<short> AllShorts()
{
    std::vector<short> v;
    // 40503 is odd, so multiplying by it modulo 65536 permutes the 65536 inputs, and every 16-bit
    // value appears exactly once.
    for (int32_t s = -32768; s <= 32767; ++s)
        v.push_back(short((s * 40503) & 0xFFFF));
    return v;
}
} // namespace

TEST(PackRoundTrip, SixteenBitMonoAndStereoComeBackExactly)
{
    TempFolder dir;
    const std::vector<short> all = AllShorts();
    for (int channels : {1, 2})
    {
        for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                           SF_FORMAT_FLAC | SF_FORMAT_PCM_16})
        {
            // The file has no extension, so pack must read WAV, AIFF and FLAC alike from the
            // content.
            const std::string in = dir / "in16";
            WriteAudio<short>(in, format, channels, 44100, all);
            const Decoded d = PackAndDecode(dir, in, "3");
            EXPECT_EQ(16, d.info.fBitDepth);
            EXPECT_EQ(channels, d.info.fChannels);
            EXPECT_EQ(3, d.info.fSliceCount);
            // Matching the slices laid end to end against the input shows the three grid slices
            // cover every frame with no gap or overlap.
            EXPECT_TRUE(std::vector<int32_t>(all.begin(), all.end()) == d.samples)
                << channels << " channels, format " << std::hex << format;
        }
    }
}

TEST(PackRoundTrip, EightBitBecomesSixteenBit)
{
    TempFolder dir;
    std::vector<short> in;
    for (int v = -128; v <= 127; ++v)
        in.push_back(short(v * 256));
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_U8, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8})
    {
        WriteAudio<short>(dir / "in8", format, 1, 22050, in);
        const Decoded d = PackAndDecode(dir, dir / "in8");
        EXPECT_EQ(16, d.info.fBitDepth);
        EXPECT_TRUE(std::vector<int32_t>(in.begin(), in.end()) == d.samples) << format;
    }
}

TEST(PackRoundTrip, TwentyFourBitStaysAsItIs)
{
    TempFolder dir;
    std::vector<int> in;
    std::vector<int32_t> expected;
    for (int32_t s : {-8388608, -8388607, -1, 0, 1, 4660, 8388606, 8388607})
    {
        in.push_back(s * 256); // libsndfile's int is 32-bit full scale
        expected.push_back(s);
    }
    for (int32_t k = 0; k < 100000; ++k)
    {
        // (k × 2654435761 mod 2^32) >> 8 spans 0 to 16777215, and subtracting 8388608 maps that
        // onto the signed 24-bit range.
        const int32_t s = int32_t((uint32_t(k) * 2654435761u) >> 8) - 8388608;
        in.push_back(s * 256);
        expected.push_back(s);
    }
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24})
    {
        WriteAudio<int>(dir / "in24", format, 2, 48000, in);
        const Decoded d = PackAndDecode(dir, dir / "in24", "3");
        EXPECT_EQ(24, d.info.fBitDepth);
        EXPECT_TRUE(expected == d.samples) << format;
    }
}

TEST(PackRoundTrip, ThirtyTwoBitIntegerIsRoundedToTwentyFour)
{
    TempFolder dir;
    const struct
    {
        int32_t in;
        int32_t out;
    } cases[] = {
        {0, 0},
        {127, 0},
        {128, 1},
        {-127, 0},
        {-128, -1},
        {383, 1},
        {384, 2},
        {-384, -2},
        {256 * 4660, 4660},
        {2147483647, 8388607}, // rounds to 8388608, saturated
        {2147483520, 8388607},
        {-2147483647 - 1, -8388608},
    };
    // Each value is divided by 256 with halves rounded away from zero. 127/256 ≈ 0.496 gives 0,
    // 128/256 = 0.5 gives 1, 383 gives 1, and 384 (1.5) gives 2. 2147483520 / 256 = 8388607.5
    // would pass the top, so it is held at 8388607.
    std::vector<int> in;
    std::vector<int32_t> expected;
    for (const auto& c : cases)
    {
        in.push_back(c.in);
        expected.push_back(c.out);
    }
    WriteAudio<int>(dir / "in32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1, 44100, in);
    const Decoded d = PackAndDecode(dir, dir / "in32.wav");
    EXPECT_EQ(24, d.info.fBitDepth);
    EXPECT_EQ(expected, d.samples);
}

TEST(PackRoundTrip, FloatingPointIsScaledAndRoundedToTwentyFour)
{
    TempFolder dir;
    // Samples are scaled by 2^23, rounded half away and held to −8388608…8388607. Half an lsb
    // gives ±1 and a quarter gives 0. 1.0 would be 8388608 and becomes 8388607, while 2.0 and −3.0
    // are clamped.
    const double lsb = 1.0 / 8388608.0;
    const struct
    {
        double in;
        int32_t out;
    } cases[] = {
        {0.0, 0},         {0.5, 4194304},   {-0.5, -4194304}, {lsb, 1},
        {0.5 * lsb, 1},   {-0.5 * lsb, -1}, {0.25 * lsb, 0},  {1.0, 8388607},
        {-1.0, -8388608}, {2.0, 8388607},   {-3.0, -8388608}, {1.0 - lsb, 8388607},
    };
    std::vector<double> in;
    std::vector<int32_t> expected;
    for (const auto& c : cases)
    {
        in.push_back(c.in);
        expected.push_back(c.out);
    }
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_AIFF | SF_FORMAT_DOUBLE})
    {
        WriteAudio<double>(dir / "inf", format, 1, 44100, in);
        const Decoded d = PackAndDecode(dir, dir / "inf");
        EXPECT_EQ(24, d.info.fBitDepth);
        EXPECT_EQ(expected, d.samples) << format;
    }
}
