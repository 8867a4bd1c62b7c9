// The loop importer over the decoder library: loops from the real library, records and corner
// cases from the stand-in one, and the library's loading.
#include "CFileSystemStd.h"
#include "CImportRex.h"
#include "CRawFile.h"
#include "RexLoader.h"

#include "ImportTestFiles.h"
#include "RexFakeLibrary.h"
#include "rexlib/LoopBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace loopbytes;

namespace
{
// The importer with its stream and file system, reading through the library at libraryPath.
struct Importer : CImportRex
{
    // The stream and the file system each have AutoDiscard called on them before both are handed
    // to SetStreamAndFile.
    explicit Importer(const char* libraryPath)
    {
        CRawFile* stream = new CRawFile;
        CFileSystemStd* files = new CFileSystemStd;
        stream->AutoDiscard();
        files->AutoDiscard();
        SetStreamAndFile(stream, files);
        // The path is only stored here. The library is loaded by the first GetProgramInfo, as
        // LibraryIsLoadedByTheFirstLoopAndUnloadedWithTheImporter shows.
        SetLibraryPath(libraryPath);
    }
    using CImportRex::m_bInit;
    using CImportRex::m_hRex;
};

// A loop of the real format: slices laid end to end from frame 0, positions spread evenly.
Bytes RealLoop(int channels, int depth, const std::vector<uint32_t>& frames,
               std::vector<int32_t>& samples, uint32_t firstTick = 0)
{
    Head head;
    head.channels = uint32_t(channels);
    head.depth = uint32_t(depth);
    // 61440 ticks, which GetRexInfo later reports as fPPQLength.
    head.length = 15360 * 4;
    std::vector<Slice> slices;
    uint32_t at = 0;
    for (size_t i = 0; i < frames.size(); i++)
    {
        // Each slice holds its tick, its first frame and its frame count. For frames {1000, 2000,
        // 500}, the starts are 0, 1000 and 3000, the ticks are firstTick+0, +1000 and +2000, and
        // at ends at 3500.
        slices.push_back({firstTick + uint32_t(i) * 1000, at, frames[i]});
        at += frames[i];
    }
    const int32_t full = depth == 24 ? 8388607 : 32767;
    samples.clear();
    for (uint32_t k = 0; k < at * uint32_t(channels); k++)
        samples.push_back(int32_t((k * 2654435761u) % uint32_t(2 * full)) - full);
    const Chunk audio = AudioChunk(samples, depth);
    // The checksum chunk is computed from the audio chunk. A change to the audio alone therefore
    // fails the library's check, as the damaged case relies on.
    return Form({HeadChunk(head), SliceChunk(slices), ChecksumChunk(audio), audio});
}

std::vector<unsigned char> Text(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// Whether the loader holds a decoder library: its bindings answer without one.
bool DecoderLoaded()
{
    // With handle 0, REXGetInfo answers kREXImplError_DLLNotLoaded only when no library is loaded,
    // so any other answer counts as loaded.
    REXInfo info;
    return REXGetInfo(0, sizeof info, &info) != kREXImplError_DLLNotLoaded;
}

float AsFloat(int32_t sample, int depth)
{
    // Full scale maps to 1.0. For example, 16-bit 32767 gives 1.0f.
    return float(sample) / (depth == 24 ? 8388607.0f : 32767.0f);
}

class CImportRexTest : public ::testing::Test
{
  protected:
    ImportTestFolder m_folder;
    // m_fake exposes the fake library's counters: OpenCount, LiveInstances and RenderCount.
    FakeLibrary m_fake{REXFAKE_PATH};
};

TEST_F(CImportRexTest, LoopLayoutsGiveOneKeygroupPerSlice)
{
    struct Case
    {
        int channels;
        int depth;
    };
    for (const Case& c : {Case{1, 16}, Case{2, 16}, Case{1, 24}, Case{2, 24}})
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.depth << " bits");
        std::vector<int32_t> samples;
        const std::string path =
            m_folder.Write("loop.rx2", RealLoop(c.channels, c.depth, {1000, 2000, 500}, samples));
        Importer rex(REXSHARED_PATH);
        CProgramInfo prog;
        ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
        EXPECT_TRUE(prog.IsValid());
        ASSERT_EQ(3, prog.kgGetSize());
        for (int k = 0; k < 3; k++)
        {
            const CKeygroupInfo* kg = prog.kgGetAt(k);
            // Slice k gets key 36+k alone. Stereo zones get sType 4 and link to their own index,
            // while mono zones get sType 0 and iLink 0xFFFF.
            EXPECT_EQ(36 + k, kg->loKey);
            EXPECT_EQ(36 + k, kg->hiKey);
            EXPECT_EQ(1, kg->nzone);
            EXPECT_EQ(k, kg->zone[0].iSmpl);
            EXPECT_EQ(0.0f, kg->zone[0].cpitch);
            EXPECT_EQ(c.channels == 2 ? 4 : 0, kg->zone[0].sType);
            EXPECT_EQ(c.channels == 2 ? k : 0xFFFF, kg->zone[0].iLink);
        }

        CSampleInfo sinfo;
        ASSERT_TRUE(rex.GetSampleInfo(1, &sinfo));
        EXPECT_TRUE(sinfo.IsValid());
        // Slice 1 has 2000 frames, so its inclusive end is 1999.
        EXPECT_EQ(1999u, sinfo.dwSmplEnd);
        EXPECT_EQ(c.depth, sinfo.bits);
        EXPECT_EQ(44100u, sinfo.frequency);
        EXPECT_EQ(1, sinfo.iSmpl);
        EXPECT_EQ(c.channels == 2 ? 1 : 0xFFFF, sinfo.iLink);
        EXPECT_EQ(c.channels == 2 ? 4 : 0, sinfo.sType);
        EXPECT_EQ(0u, sinfo.dwSmplStart);
        EXPECT_EQ(0, sinfo.loopCount);
        EXPECT_EQ(60, sinfo.pitch);

        // Slice 1 starts after the 1000 frames of slice 0; its values come interleaved.
        std::vector<float> data(4096 * 2, -9.0f);
        // A request for 4096 frames yields only the slice's 2000. The cell after them keeps -9,
        // and the next call returns 0 because the seek position has reached the end.
        ASSERT_EQ(2000, rex.GetSampleData(sinfo, data.data(), 4096));
        for (size_t v = 0; v < size_t(2000 * c.channels); v++)
            ASSERT_EQ(AsFloat(samples[1000 * size_t(c.channels) + v], c.depth), data[v]) << v;
        EXPECT_EQ(-9.0f, data[size_t(2000 * c.channels)]);
        EXPECT_EQ(0, rex.GetSampleData(sinfo, data.data(), 4096));
    }
}

TEST_F(CImportRexTest, TheLoopsRecordIsTheLibrarysAndTicksComeUnchanged)
{
    std::vector<int32_t> samples;
    const std::string path = m_folder.Write("t.rex", RealLoop(2, 16, {10, 20}, samples, 7));
    Importer rex(REXSHARED_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    REXInfo info;
    ASSERT_TRUE(rex.GetRexInfo(&info));
    EXPECT_EQ(2, info.fChannels);
    // Tempo and PPQ length come from the library's own record. The tick positions 7 and 1007 are
    // firstTick + i*1000 with no rescaling.
    EXPECT_EQ(120000, info.fOriginalTempo);
    EXPECT_EQ(61440, info.fPPQLength);
    EXPECT_EQ(2, info.fSliceCount);
    EXPECT_EQ(7, rex.GetSliceTickPos(0));
    EXPECT_EQ(1007, rex.GetSliceTickPos(1));
    EXPECT_EQ(kREXError_NoError, rex.GetLastResult());
}

TEST_F(CImportRexTest, ALoopWithoutSlicesIsAValidEmptyProgram)
{
    const Chunk audio = AudioChunk({1, 2, 3}, 16);
    // A default Head with an empty slice chunk gives a valid program with no keygroups, so there
    // is no sample 0 to describe.
    const std::string path = m_folder.Write(
        "empty.rx2", Form({HeadChunk(Head()), SliceChunk({}), ChecksumChunk(audio), audio}));
    Importer rex(REXSHARED_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    EXPECT_TRUE(prog.IsValid());
    EXPECT_EQ(0, prog.kgGetSize());
    CSampleInfo sinfo;
    EXPECT_FALSE(rex.GetSampleInfo(0, &sinfo));
}

TEST_F(CImportRexTest, FilesTheLibraryRefusesFailWithItsReasonAndTheNextFileWorks)
{
    std::vector<int32_t> samples;
    Bytes damaged = RealLoop(1, 16, {100}, samples);
    // Flipping the low bit of the last audio byte leaves the file's shape intact but breaks its
    // checksum.
    damaged.back() ^= 1;
    struct Case
    {
        std::string name;
        Bytes bytes;
        long reason;
    };
    const Case cases[] = {
        {"damaged.rx2", damaged, kREXError_ChecksumMismatch},
        {"text.rx2", Text("not a loop at all"), kREXError_NotForm},
        {"empty.rx2", {}, kREXError_FileTooShort},
    };
    const std::string good = m_folder.Write("good.rx2", RealLoop(1, 16, {100}, samples));
    Importer rex(REXSHARED_PATH);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CProgramInfo prog;
        EXPECT_FALSE(rex.GetProgramInfo(m_folder.Write(c.name, c.bytes).c_str(), &prog));
        EXPECT_FALSE(prog.IsValid());
        EXPECT_EQ(0, prog.kgGetSize());
        EXPECT_EQ(c.reason, rex.GetLastResult());
        // A refused file leaves no handle, and every query on it fails. The good file loaded right
        // after shows that the failure blocks nothing.
        EXPECT_EQ(0u, rex.m_hRex);
        CSampleInfo sinfo;
        EXPECT_FALSE(rex.GetSampleInfo(0, &sinfo));
        REXInfo info;
        EXPECT_FALSE(rex.GetRexInfo(&info));

        ASSERT_TRUE(rex.GetProgramInfo(good.c_str(), &prog));
        EXPECT_EQ(1, prog.kgGetSize());
        EXPECT_EQ(kREXError_NoError, rex.GetLastResult());
    }
}

TEST_F(CImportRexTest, MissingLibraryFailsEveryLoopAndIsLoadedOnTheNextTry)
{
    std::vector<int32_t> samples;
    const std::string path = m_folder.Write("a.rx2", RealLoop(1, 16, {100}, samples));
    Importer rex((m_folder / "nowhere/librexshared.so").c_str());
    // Each attempt fails with NotFound and m_bInit stays false, so loading is tried again rather
    // than the failure being kept. After SetLibraryPath points at the real library, the same file
    // loads.
    for (int attempt = 0; attempt < 2; attempt++)
    {
        CProgramInfo prog;
        EXPECT_FALSE(rex.GetProgramInfo(path.c_str(), &prog));
        EXPECT_FALSE(prog.IsValid());
        EXPECT_EQ(kREXLoadError_NotFound, rex.GetLastResult());
        EXPECT_FALSE(rex.m_bInit);
    }
    rex.SetLibraryPath(REXSHARED_PATH);
    CProgramInfo prog;
    EXPECT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    EXPECT_TRUE(rex.m_bInit);
}

TEST_F(CImportRexTest, LibraryIsLoadedByTheFirstLoopAndUnloadedWithTheImporter)
{
    // Fake records read slices as frames@tick, so "10@0" is one slice of 10 frames at tick 0.
    const std::string path = m_folder.Write("a.rx2", Text("FAKE\nslices=10@0\n"));
    {
        Importer rex(REXFAKE_PATH);
        EXPECT_FALSE(DecoderLoaded());
        CProgramInfo prog;
        ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
        ASSERT_TRUE(DecoderLoaded());
        const long opens = m_fake.OpenCount();
        EXPECT_EQ(1, m_fake.LiveInstances());
        ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
        // Reading the same path again does not open the library again, and the earlier instance is
        // released first. Leaving the scope unloads the library.
        EXPECT_EQ(opens, m_fake.OpenCount());
        // The previous loop's instance went first.
        EXPECT_EQ(1, m_fake.LiveInstances());
    }
    EXPECT_FALSE(DecoderLoaded());
}

TEST_F(CImportRexTest, ABitDepthOf0Means16Bits)
{
    const std::string path =
        m_folder.Write("a.rx2", Text("FAKE\ndepth=0\nrate=22050\nslices=10@0\n"));
    Importer rex(REXFAKE_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    CSampleInfo sinfo;
    ASSERT_TRUE(rex.GetSampleInfo(0, &sinfo));
    EXPECT_EQ(16, sinfo.bits);
    EXPECT_EQ(22050u, sinfo.frequency);
}

TEST_F(CImportRexTest, KeysAreTheLowEightBitsOf36PlusTheSlice)
{
    std::string slices = "slices=";
    // 221 one-frame slices at ticks 0..220.
    for (int i = 0; i < 221; i++)
        slices += (i ? "," : "") + std::to_string(1) + "@" + std::to_string(i);
    const std::string path = m_folder.Write("a.rx2", Text("FAKE\n" + slices + "\n"));
    Importer rex(REXFAKE_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    ASSERT_EQ(221, prog.kgGetSize());
    EXPECT_EQ(36, prog.kgGetAt(0)->loKey);
    EXPECT_EQ(255, prog.kgGetAt(219)->loKey);
    // Keys are (36+k) & 0xFF: slice 219 gives 255, and slice 220 gives 256, which wraps to 0 for
    // both loKey and hiKey.
    EXPECT_EQ(0, prog.kgGetAt(220)->loKey);
    EXPECT_EQ(0, prog.kgGetAt(220)->hiKey);
}

// Stereo frames interleave the same into a buffer of any alignment, in blocks of any length.
TEST_F(CImportRexTest, StereoFramesInterleaveIntoAnyBuffer)
{
    const std::string path = m_folder.Write("b.rx2", Text("FAKE\nchannels=2\nslices=103@0\n"));
    Importer rex(REXFAKE_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    // Offsets of 1 and 2 floats misalign the buffer. Blocks of 9 and 4 do not divide 103, so the
    // last call of each round returns fewer frames than asked.
    for (size_t offset : {0, 1, 2})
        for (long block : {103L, 9L, 4L, 1L})
        {
            SCOPED_TRACE(testing::Message() << "offset " << offset << ", blocks of " << block);
            std::vector<float> buffer(2 * 103 + 4, -9.0f);
            float* data = buffer.data() + offset;
            CSampleInfo sinfo;
            // A fresh CSampleInfo each round starts reading from frame 0.
            ASSERT_TRUE(rex.GetSampleInfo(0, &sinfo));
            for (long done = 0; done < 103;)
            {
                // Each call writes its frames after the 2*done values already filled.
                const long got = rex.GetSampleData(sinfo, data + 2 * done, block);
                ASSERT_GT(got, 0);
                done += got;
            }
            for (long f = 0; f < 103; f++)
            {
                ASSERT_EQ(FakeSample(0, uint32_t(f), 0), data[size_t(2 * f)]) << f;
                ASSERT_EQ(FakeSample(0, uint32_t(f), 1), data[size_t(2 * f + 1)]) << f;
            }
            EXPECT_EQ(-9.0f, data[2 * 103]);
        }
}

TEST_F(CImportRexTest, EachSliceIsRenderedOnceWhateverTheBlocks)
{
    const std::string path =
        m_folder.Write("a.rx2", Text("FAKE\nchannels=2\nslices=100@0,50@10\n"));
    Importer rex(REXFAKE_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    const long renders = m_fake.RenderCount();

    std::vector<float> data(200);
    CSampleInfo s0;
    ASSERT_TRUE(rex.GetSampleInfo(0, &s0));
    for (long block : {25L, 25L, 25L, 25L})
    {
        // dwSeekPos advances with each call, so the first frame number of every block is read
        // before the call.
        const uint32_t first = s0.dwSeekPos;
        ASSERT_EQ(block, rex.GetSampleData(s0, data.data(), block));
        for (long f = 0; f < block; f++)
        {
            EXPECT_EQ(FakeSample(0, first + f, 0), data[size_t(2 * f)]);
            EXPECT_EQ(FakeSample(0, first + f, 1), data[size_t(2 * f + 1)]);
        }
    }
    // Four blocks cost a single render: the slice is rendered once and later blocks are served
    // from it.
    EXPECT_EQ(renders + 1, m_fake.RenderCount());

    CSampleInfo s1;
    ASSERT_TRUE(rex.GetSampleInfo(1, &s1));
    ASSERT_EQ(50, rex.GetSampleData(s1, data.data(), 100));
    ASSERT_TRUE(rex.GetSampleInfo(0, &s0));
    ASSERT_EQ(100, rex.GetSampleData(s0, data.data(), 100));
    // Switching to slice 1 and back to slice 0 renders each again, so 3 renders in all and only
    // the latest slice is held.
    EXPECT_EQ(renders + 3, m_fake.RenderCount());
}

TEST_F(CImportRexTest, AFailedRenderDeliversNoFrames)
{
    const std::string path =
        m_folder.Write("a.rx2", Text("FAKE\nslices=100@0,50@10\nrenderfail=1\n"));
    Importer rex(REXFAKE_PATH);
    CProgramInfo prog;
    ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
    const long renders = m_fake.RenderCount();
    std::vector<float> data(100);
    CSampleInfo s1;
    ASSERT_TRUE(rex.GetSampleInfo(1, &s1));
    EXPECT_EQ(0, rex.GetSampleData(s1, data.data(), 50));
    EXPECT_EQ(kREXError_OutOfMemory, rex.GetLastResult());
    // A failed render returns 0 frames, sets kREXError_OutOfMemory and leaves the seek position at
    // 0.
    EXPECT_EQ(0u, s1.dwSeekPos);
    // Asked again, the slice is rendered again, not taken from the failed attempt.
    EXPECT_EQ(0, rex.GetSampleData(s1, data.data(), 50));
    EXPECT_EQ(renders + 2, m_fake.RenderCount());

    CSampleInfo s0;
    ASSERT_TRUE(rex.GetSampleInfo(0, &s0));
    // Slice 0 still delivers all 100 frames, and the result goes back to kREXError_NoError.
    EXPECT_EQ(100, rex.GetSampleData(s0, data.data(), 100));
    EXPECT_EQ(kREXError_NoError, rex.GetLastResult());
}

TEST_F(CImportRexTest, TheShortVariantTruncatesAndHoldsFullScale)
{
    struct Case
    {
        const char* value;
        short expected;
    };
    // Each value is multiplied by 32767, truncated toward zero and clamped to a short. For
    // example, 0.5 gives 16383.5 and then 16383, and -0.00004 gives -1.31 and then -1. -1.0 stays
    // at -32767, while -1.5 clamps to -32768.
    const Case cases[] = {{"1.0", 32767}, {"-1.0", -32767}, {"0.5", 16383}, {"-0.5", -16383},
                          {"1.5", 32767}, {"-1.5", -32768}, {"0.00001", 0}, {"-0.00004", -1}};
    Importer rex(REXFAKE_PATH);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const std::string path = m_folder.Write(
            "v.rx2", Text(std::string("FAKE\nchannels=2\nslices=3@0\nvalue=") + c.value + "\n"));
        CProgramInfo prog;
        ASSERT_TRUE(rex.GetProgramInfo(path.c_str(), &prog));
        CSampleInfo sinfo;
        ASSERT_TRUE(rex.GetSampleInfo(0, &sinfo));
        // Three stereo frames fill six shorts.
        short data[6] = {};
        ASSERT_EQ(3, rex.GetSampleData(sinfo, data, 3));
        for (short v : data)
            EXPECT_EQ(c.expected, v);
    }
}

TEST_F(CImportRexTest, ImpossibleRecordsAreRefused)
{
    Importer rex(REXFAKE_PATH);
    // The records give 3 channels, 0 channels, a negative frame count, and frame counts whose sum
    // passes 2147483647. Each is refused with kResultBadRecord and leaves no live instance.
    for (const char* text : {"FAKE\nchannels=3\nslices=10@0\n", "FAKE\nchannels=0\n",
                             "FAKE\nslices=-5@0\n", "FAKE\nslices=2147483647@0,1@1\n"})
    {
        SCOPED_TRACE(text);
        CProgramInfo prog;
        EXPECT_FALSE(rex.GetProgramInfo(m_folder.Write("bad.rx2", Text(text)).c_str(), &prog));
        EXPECT_EQ(CImportRex::kResultBadRecord, rex.GetLastResult());
        EXPECT_EQ(0, m_fake.LiveInstances());
    }
}

TEST_F(CImportRexTest, AnotherLoadOfTheLibraryIsNotTakenOver)
{
    // The test loads the library itself. The importer then gets kREXImplError_DLLAlreadyLoaded and
    // uses the library without counting a load of its own.
    ASSERT_EQ(kREXError_NoError, REXLoadDLLFrom(REXFAKE_PATH));
    {
        Importer rex(REXFAKE_PATH);
        CProgramInfo prog;
        EXPECT_FALSE(rex.GetProgramInfo(m_folder.Write("a.rx2", Text("FAKE\n")).c_str(), &prog));
        EXPECT_EQ(kREXImplError_DLLAlreadyLoaded, rex.GetLastResult());
    }
    // The importer counted nothing of its own: one unload releases the library.
    REXUnloadDLL();
    EXPECT_FALSE(DecoderLoaded());
}
} // namespace
