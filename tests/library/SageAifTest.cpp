/*
 * Tests SageAif, which writes a 16- or 24-bit AIFF file under a temporary name beside its target
 * and renames it into place on CloseAif. FinishAif instead leaves it under the temporary name for
 * its caller. The declared frame count, rate, channels and bits go into a fixed 54-byte header,
 * and each AddAudio call appends samples converted from floats or shorts. The checks cover header
 * bytes, conversion and clamping, the 80-bit rate, read-back through libsndfile, and the files
 * left behind after abandoned, killed or disk-limited runs.
 */
#include "ChildProcess.h"
#include "LibraryTest.h"
#include "SageAif.h"
#include "SampleConversion.h"

#include <cmath>
#include <cstdint>
#include <sndfile.h>

namespace
{

// The writer uses this exact name beside the target until the file is closed, and the listings
// below expect it.
const char kTemp[] = "Audio.quenzar-tmp";

uint32_t Be32At(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

int Be16At(const std::string& s, size_t at)
{
    // Going through int16_t sign-extends, so negative 16-bit samples compare equal to
    // SampleFromFloat's result.
    return int16_t(uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])));
}

std::string Be32(uint32_t v)
{
    return Bytes({int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)});
}

// The 54-byte header the writer must produce.
std::string Header(int channels, uint32_t frames, int bits, const std::string& rate,
                   uint32_t audioBytes)
{
    // FORM holds 46 bytes beyond the audio: "AIFF" (4), COMM with its header (8 + 18), and the
    // SSND header, offset and block size (16). The whole file is therefore 54 + audioBytes.
    // Channels and bits go out as their low byte after a zero.
    return "FORM" + Be32(46 + audioBytes) + "AIFF" + "COMM" + Be32(18) + Bytes({0, channels}) +
           Be32(frames) + Bytes({0, bits}) + rate + "SSND" + Be32(8 + audioBytes) + Be32(0) +
           Be32(0);
}

// 44100 lies between 2^15 and 2^16, so the exponent field is 16383 + 15 = 0x400E and the top 16
// mantissa bits are 44100 itself, 0xAC44.
const std::string kRate44100 = Bytes({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0});

// A signal that covers the whole range, beyond full scale included.
std::vector<float> Signal(size_t n, size_t salt)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = 1.2f * std::sin(0.001f * float(i * (salt + 3)) + float(salt));
    return v;
}

class SageAifTest : public ::testing::Test
{
  protected:
    std::string Path() const { return m_folder.Dir() + "Audio"; }
    std::string TempPath() const { return m_folder.Dir() + kTemp; }

    // Writes a whole file in a single AddAudio call. Frames count per frame, so samples must hold
    // channels × frames interleaved values.
    std::string Written(int channels, int bits, const std::vector<float>& samples, long frames,
                        long rate = 44100)
    {
        SageAif aif;
        EXPECT_TRUE(aif.CreateAif(Path().c_str(), frames, rate, channels, bits));
        aif.AddAudio(samples.data(), frames);
        EXPECT_TRUE(aif.CloseAif());
        return ReadFile(Path());
    }

    TempFolder m_folder;
};

TEST_F(SageAifTest, MonoSecondAt44100)
{
    std::vector<float> samples = Signal(44100, 1);
    SageAif aif;
    ASSERT_TRUE(aif.CreateAif(Path().c_str(), 44100, 44100, 1, 16));
    // Blocks of several sizes, as the converter hands them over.
    long done = 0;
    // These blocks add up to 44100, so the writer must carry partial blocks across calls.
    for (long block : {1L, 999L, 4096L, 30000L, 9004L})
    {
        aif.AddAudio(samples.data() + done, block);
        done += block;
    }
    ASSERT_EQ(done, 44100);
    ASSERT_TRUE(aif.CloseAif());

    std::string bytes = ReadFile(Path());
    // 54 header bytes plus 44100 × 2 sample bytes. The FORM size is this minus 8, and the SSND
    // size is 88200 + 8.
    ASSERT_EQ(bytes.size(), 88254u);
    EXPECT_EQ(Be32At(bytes, 4), 88246u);
    EXPECT_EQ(Be16At(bytes, 20), 1);
    EXPECT_EQ(Be32At(bytes, 22), 44100u);
    EXPECT_EQ(Be16At(bytes, 26), 16);
    EXPECT_EQ(bytes.substr(28, 10), kRate44100);
    EXPECT_EQ(Be32At(bytes, 42), 88208u);
    EXPECT_EQ(bytes.substr(0, 54), Header(1, 44100, 16, kRate44100, 88200));
    for (size_t i = 0; i < samples.size(); i++)
        ASSERT_EQ(Be16At(bytes, 54 + 2 * i), SampleFromFloat(samples[i], 16)) << i;
}

TEST_F(SageAifTest, SixteenBitValues)
{
    struct Case
    {
        float value;
        std::string bytes;
    };
    // Samples are scaled by 32767, truncated toward zero and clamped to [-32768, 32767]. So 0.5
    // gives 16383 (0x3fff), and -3.0e-5 × 32767 ≈ -0.98 gives 0 while 3.1e-5 gives 1. -1.00004
    // gives -32768.3, which clamps to 0x8000. -1.0 gives -32767, not -32768.
    const Case cases[] = {
        {1.0f, Bytes({0x7f, 0xff})},
        {-1.0f, Bytes({0x80, 0x01})},
        {0.5f, Bytes({0x3f, 0xff})},
        {-0.5f, Bytes({0xc0, 0x01})},
        {0.0f, Bytes({0, 0})},
        {-0.0f, Bytes({0, 0})},
        {1e-9f, Bytes({0, 0})},
        {-3.0e-5f, Bytes({0, 0})},
        {3.1e-5f, Bytes({0, 1})},
        {1.5f, Bytes({0x7f, 0xff})},
        {-1.5f, Bytes({0x80, 0x00})},
        {1.00002f, Bytes({0x7f, 0xff})},
        {-1.00004f, Bytes({0x80, 0x00})},
        {1e30f, Bytes({0x7f, 0xff})},
        {-INFINITY, Bytes({0x80, 0x00})},
    };
    for (const Case& c : cases)
    {
        std::string bytes = Written(1, 16, {c.value}, 1);
        EXPECT_EQ(bytes, Header(1, 1, 16, kRate44100, 2) + c.bytes) << c.value;
    }
}

TEST_F(SageAifTest, TwentyFourBitValues)
{
    struct Case
    {
        float value;
        std::string bytes;
    };
    // The same rule with a scale of 8388607: 0.5 gives 0x3fffff, and only values past -1.0 reach
    // 0x800000.
    const Case cases[] = {
        {1.0f, Bytes({0x7f, 0xff, 0xff})},  {-1.0f, Bytes({0x80, 0x00, 0x01})},
        {0.5f, Bytes({0x3f, 0xff, 0xff})},  {-0.5f, Bytes({0xc0, 0x00, 0x01})},
        {0.0f, Bytes({0, 0, 0})},           {1.5f, Bytes({0x7f, 0xff, 0xff})},
        {-1.5f, Bytes({0x80, 0x00, 0x00})}, {INFINITY, Bytes({0x7f, 0xff, 0xff})},
    };
    for (const Case& c : cases)
    {
        std::string bytes = Written(1, 24, {c.value}, 1);
        EXPECT_EQ(bytes, Header(1, 1, 24, kRate44100, 3) + c.bytes) << c.value;
    }
}

TEST_F(SageAifTest, ZeroFramesGiveA54ByteFile)
{
    // With no audio, FORM holds 46 and SSND 8.
    std::string bytes = Written(2, 16, {}, 0);
    EXPECT_EQ(bytes, Header(2, 0, 16, kRate44100, 0));
}

TEST_F(SageAifTest, OddSampleDataIsNotPadded)
{
    // Nine audio bytes leave the chunk sizes odd (55 and 17), and no pad byte follows them.
    std::string bytes = Written(1, 24, {0.5f, -0.5f, 1.0f}, 3);
    EXPECT_EQ(bytes, Header(1, 3, 24, kRate44100, 9) +
                         Bytes({0x3f, 0xff, 0xff, 0xc0, 0x00, 0x01, 0x7f, 0xff, 0xff}));
    EXPECT_EQ(Be32At(bytes, 4), 55u);
    EXPECT_EQ(Be32At(bytes, 42), 17u);
}

TEST_F(SageAifTest, OtherBitDepthWritesNoSamples)
{
    std::vector<float> samples(20, 0.5f);
    // The header records 8 bits and 10 frames, but no sample bytes are written and the sizes count
    // none.
    std::string bytes = Written(2, 8, samples, 10);
    EXPECT_EQ(bytes, Header(2, 10, 8, kRate44100, 0));
}

// The header keeps the declared 2 frames, while the sizes follow the 21 bytes actually written.
// AddAudio24 and AddAudio16 write one sample at 3 and 2 bytes whatever the file's depth. The short
// overloads write their count of samples, and the two-buffer form interleaves left and right.
TEST_F(SageAifTest, StereoInterleavedAndFixedDepthLoops)
{
    SageAif aif;
    ASSERT_TRUE(aif.CreateAif(Path().c_str(), 2, 48000, 2, 16));
    const float first[2] = {0.5f, -0.5f};
    aif.AddAudio(first, 1);
    const float wide[1] = {-1.0f};
    aif.AddAudio24(wide, 1);
    const float narrow[1] = {1.0f};
    aif.AddAudio16(narrow, 1);
    const short raw[2] = {0x0102, -2};
    aif.AddAudio(raw, 2);
    const short left[2] = {1, 3};
    const short right[2] = {2, -32768};
    aif.AddAudio(left, right, 2);
    ASSERT_TRUE(aif.CloseAif());
    std::string audio = Bytes({0x3f, 0xff, 0xc0, 0x01, 0x80, 0x00, 0x01, 0x7f, 0xff, 0x01, 0x02,
                               0xff, 0xfe, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x80, 0x00});
    EXPECT_EQ(ReadFile(Path()), Header(2, 2, 16, Bytes({0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}),
                                        uint32_t(audio.size())) +
                                     audio);
}

// dw2Ieee returns the buffer it was given. Only the top 16 mantissa bits are written, and the rest
// are dropped without rounding. So 100001 gives 0xC350, and 4294967295 gives 0xFFFF with exponent
// 16383 + 31. A rate of 0 gives exponent 0x3FFE and an empty mantissa.
TEST_F(SageAifTest, RateTable)
{
    struct Case
    {
        unsigned long rate;
        std::string bytes;
    };
    const Case cases[] = {
        {0, Bytes({0x3F, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0})},
        {8000, Bytes({0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0})},
        {11025, Bytes({0x40, 0x0C, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})},
        {22050, Bytes({0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})},
        {32000, Bytes({0x40, 0x0D, 0xFA, 0x00, 0, 0, 0, 0, 0, 0})},
        {44100, Bytes({0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})},
        {48000, Bytes({0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0})},
        {88200, Bytes({0x40, 0x0F, 0xAC, 0x44, 0, 0, 0, 0, 0, 0})},
        {96000, Bytes({0x40, 0x0F, 0xBB, 0x80, 0, 0, 0, 0, 0, 0})},
        {100001, Bytes({0x40, 0x0F, 0xC3, 0x50, 0, 0, 0, 0, 0, 0})},
        {1, Bytes({0x3F, 0xFF, 0x80, 0x00, 0, 0, 0, 0, 0, 0})},
        {4294967295UL, Bytes({0x40, 0x1E, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases)
    {
        unsigned char ieee[10] = {};
        EXPECT_EQ(SageAif::dw2Ieee(c.rate, ieee), ieee);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(ieee), 10), c.bytes) << c.rate;
        // CreateAif must write the same ten bytes at offset 28.
        std::string bytes = Written(1, 16, {}, 0, long(c.rate));
        EXPECT_EQ(bytes.substr(28, 10), c.bytes) << c.rate;
    }
}

TEST_F(SageAifTest, StandardReaderGetsTheSamplesBack)
{
    struct Case
    {
        int channels;
        int bits;
        long frames;
        long rate;
    };
    const Case cases[] = {
        {1, 16, 5000, 44100}, {2, 16, 7001, 48000}, {1, 24, 6001, 22050}, {2, 24, 3000, 96000}};
    for (const Case& c : cases)
    {
        std::vector<float> samples =
            Signal(size_t(c.frames * c.channels), size_t(c.bits + c.channels));
        Written(c.channels, c.bits, samples, c.frames, c.rate);

        SF_INFO info = {};
        SNDFILE* sf = sf_open(Path().c_str(), SFM_READ, &info);
        ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.frames, c.frames);
        EXPECT_EQ(info.samplerate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_AIFF);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK,
                  c.bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
        std::vector<int> read(samples.size());
        EXPECT_EQ(sf_readf_int(sf, read.data(), c.frames), c.frames);
        sf_close(sf);
        // The reader scales to 32 bits.
        int shift = 32 - c.bits;
        for (size_t i = 0; i < samples.size(); i++)
            ASSERT_EQ(read[i] >> shift, SampleFromFloat(samples[i], c.bits))
                << c.channels << "/" << c.bits << " #" << i;
    }
}

TEST_F(SageAifTest, FileAppearsOnlyWhenClosed)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    SageAif aif;
    ASSERT_TRUE(aif.CreateAif(Path().c_str(), 1, 44100, 1, 16));
    const float one[1] = {0.5f};
    aif.AddAudio(one, 1);
    // Before CloseAif, the earlier file at the target path is untouched and the new bytes exist
    // only under the temporary name.
    EXPECT_EQ(ReadFile(Path()), "earlier");
    EXPECT_TRUE(Exists(TempPath()));
    ASSERT_TRUE(aif.CloseAif());
    EXPECT_EQ(ReadFile(Path()), Header(1, 1, 16, kRate44100, 2) + Bytes({0x3f, 0xff}));
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"Audio"});
    // A second CloseAif reports failure because no file is open.
    EXPECT_FALSE(aif.CloseAif());
}

TEST_F(SageAifTest, FinishedFileWaitsUnderItsTemporaryNameForItsCaller)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    SageAif aif;
    ASSERT_TRUE(aif.CreateAif(Path().c_str(), 1, 44100, 1, 16));
    const float one[1] = {0.5f};
    aif.AddAudio(one, 1);
    std::string temp;
    ASSERT_TRUE(aif.FinishAif(&temp));
    EXPECT_EQ(TempPath(), temp);
    EXPECT_EQ(ReadFile(Path()), "earlier");
    EXPECT_EQ(ReadFile(temp), Header(1, 1, 16, kRate44100, 2) + Bytes({0x3f, 0xff}));
    // Closed: neither a second finish nor the writer's end takes it away.
    EXPECT_FALSE(aif.FinishAif(&temp));
    // After the failed second finish, the finished file still sits beside the earlier one.
    EXPECT_EQ(Listing(m_folder.Path()), (std::vector<std::string>{"Audio", kTemp}));
}

TEST_F(SageAifTest, OneWriterWritesOneFileAfterAnother)
{
    std::string second = m_folder.Dir() + "Second";
    SageAif aif;
    ASSERT_TRUE(aif.CreateAif(Path().c_str(), 0, 44100, 1, 16));
    ASSERT_TRUE(aif.CloseAif());
    // After CloseAif the same writer can start a file with a different layout.
    ASSERT_TRUE(aif.CreateAif(second.c_str(), 1, 44100, 2, 24));
    const float frame[2] = {1.0f, -1.0f};
    aif.AddAudio(frame, 1);
    ASSERT_TRUE(aif.CloseAif());
    EXPECT_EQ(ReadFile(Path()), Header(1, 0, 16, kRate44100, 0));
    EXPECT_EQ(ReadFile(second),
              Header(2, 1, 24, kRate44100, 6) + Bytes({0x7f, 0xff, 0xff, 0x80, 0x00, 0x01}));
}

TEST_F(SageAifTest, UnfinishedFileIsRemovedAndEarlierOneStays)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    std::string other = m_folder.Dir() + "Other";
    {
        SageAif aif;
        ASSERT_TRUE(aif.CreateAif(other.c_str(), 10, 44100, 1, 16));
        // Starting another file abandons the first.
        ASSERT_TRUE(aif.CreateAif(Path().c_str(), 10, 44100, 1, 16));
        std::vector<float> samples(10, 0.25f);
        aif.AddAudio(samples.data(), 10);
    }
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"Audio"});
    EXPECT_EQ(ReadFile(Path()), "earlier");
}

TEST_F(SageAifTest, KilledRunLeavesNoFileAndItsLeftoverGoesNextTime)
{
    int verdict = InChild(
        [&]
        {
            SageAif aif;
            if (!aif.CreateAif(Path().c_str(), 100000, 44100, 2, 16))
                _exit(2);
            std::vector<float> samples = Signal(100000, 0);
            aif.AddAudio(samples.data(), 50000);
            // _exit runs no destructors, so the half-written temporary file stays behind.
            _exit(1);
            return true;
        });
    EXPECT_EQ(verdict, 1);
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{kTemp});

    // The next writer at the same path replaces that leftover temporary file, and only Audio
    // remains.
    std::string bytes = Written(1, 16, {}, 0);
    EXPECT_EQ(bytes, Header(1, 0, 16, kRate44100, 0));
    EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"Audio"});
}

TEST_F(SageAifTest, FileThatCannotBeCreated)
{
    std::string path = m_folder.Dir() + "missing/Audio";
    SageAif aif;
    // The folder does not exist. Later calls on the failed writer, and a create with a null path,
    // create nothing.
    EXPECT_FALSE(aif.CreateAif(path.c_str(), 1, 44100, 1, 16));
    const float one[1] = {0.5f};
    aif.AddAudio(one, 1);
    EXPECT_FALSE(aif.CloseAif());
    EXPECT_FALSE(aif.CreateAif(nullptr, 1, 44100, 1, 16));
    EXPECT_FALSE(aif.CloseAif());
    EXPECT_TRUE(Listing(m_folder.Path()).empty());
}

TEST_F(SageAifTest, DiskFullIsReportedAndLeavesNoFile)
{
    ASSERT_TRUE(WriteFile(Path(), "earlier"));
    struct Case
    {
        long frames;
        rlim_t limit;
    };
    // Failing: only the tail written at close; a whole block on the way; a block cut short;
    // the header itself.
    const Case cases[] = {{2100, 8192}, {20000, 8192}, {3000, 5000}, {0, 0}};
    for (const Case& c : cases)
    {
        int verdict = InChild(
            [&]
            {
                SageAif aif;
                if (!aif.CreateAif(Path().c_str(), c.frames, 44100, 2, 16))
                    return false;
                std::vector<float> samples = Signal(size_t(c.frames * 2), 2);
                aif.AddAudio(samples.data(), c.frames);
                return aif.CloseAif();
            },
            c.limit);
        EXPECT_EQ(verdict, 0) << c.frames;
        // Every failing run reports failure, leaves the earlier file as it was and removes its
        // temporary file.
        EXPECT_EQ(ReadFile(Path()), "earlier") << c.frames;
        EXPECT_EQ(Listing(m_folder.Path()), std::vector<std::string>{"Audio"}) << c.frames;
    }
}

TEST_F(SageAifTest, SameFileWithinTheLimitIsWritten)
{
    int verdict = InChild(
        [&]
        {
            SageAif aif;
            if (!aif.CreateAif(Path().c_str(), 2000, 44100, 2, 16))
                return false;
            std::vector<float> samples = Signal(4000, 2);
            aif.AddAudio(samples.data(), 2000);
            return aif.CloseAif();
        },
        8192);
    EXPECT_EQ(verdict, 1);
    // 2000 frames need 54 + 8000 = 8054 bytes, which fits under the 8192 that stopped 2100 frames.
    EXPECT_EQ(ReadFile(Path()).size(), 54u + 8000u);
}

} // namespace
