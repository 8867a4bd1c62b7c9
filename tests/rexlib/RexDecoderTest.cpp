// The decoder library's entry points on valid files: records, rendering, creator information,
// instances and handles, previews, and every call error.
#include "SampleConversion.h"
#include "rexlib/LoopBytes.h"
#include "rexshared.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace loopbytes;

namespace
{
// SetUp opens the library and TearDown closes it once. A test that calls Open or Close itself must
// leave exactly one Open standing for TearDown.
class RexDecoder : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(kREXError_NoError, Open()); }
    void TearDown() override { Close(); }

    REXHandle Create(const Bytes& file)
    {
        // A failure is recorded with EXPECT rather than ASSERT, and the handle stays 0. The test
        // then goes on, and later calls on handle 0 are refused with kREXError_UnknownHandle.
        REXHandle handle = 0;
        EXPECT_EQ(kREXError_NoError, REXCreate(&handle, reinterpret_cast<const char*>(file.data()),
                                               long(file.size()), nullptr, nullptr));
        return handle;
    }
};

// Renders a slice and turns it back into integers with the installer's conversion.
std::vector<std::vector<int32_t>> RenderAsIntegers(REXHandle h, long slice, long frames,
                                                   int channels, int depth)
{
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    // For mono the second buffer is null, which the library accepts. Each rendered float is turned
    // back to an integer at the given depth, one vector per channel.
    float* buffers[2] = {left.data(), channels == 2 ? right.data() : nullptr};
    EXPECT_EQ(kREXError_NoError, REXRenderSlice(h, slice, frames, buffers));
    std::vector<std::vector<int32_t>> out(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c)
        for (long k = 0; k < frames; ++k)
            out[size_t(c)].push_back(SampleFromFloat(buffers[c][k], depth));
    return out;
}
} // namespace

TEST_F(RexDecoder, ExampleFileGivesItsRecordsAndSamples)
{
    REXHandle h = Create(ExampleFile());
    ASSERT_NE(0u, h);

    REXInfo info;
    // The record reports the header as written: tempo in thousandths, length in ticks, and
    // fOriginalTempo equal to fTempo.
    ASSERT_EQ(kREXError_NoError, REXGetInfo(h, sizeof info, &info));
    EXPECT_EQ(1, info.fChannels);
    EXPECT_EQ(44100, info.fSampleRate);
    EXPECT_EQ(2, info.fSliceCount);
    EXPECT_EQ(120000, info.fTempo);
    EXPECT_EQ(120000, info.fOriginalTempo);
    EXPECT_EQ(30720, info.fPPQLength);
    EXPECT_EQ(4, info.fTimeSignNom);
    EXPECT_EQ(4, info.fTimeSignDenom);
    EXPECT_EQ(16, info.fBitDepth);

    REXSliceInfo slice;
    ASSERT_EQ(kREXError_NoError, REXGetSliceInfo(h, 0, sizeof slice, &slice));
    EXPECT_EQ(0, slice.fPPQPos);
    EXPECT_EQ(2, slice.fSampleLength);
    ASSERT_EQ(kREXError_NoError, REXGetSliceInfo(h, 1, sizeof slice, &slice));
    EXPECT_EQ(15360, slice.fPPQPos);
    EXPECT_EQ(2, slice.fSampleLength);

    // Slice 0 starts at frame 0 and slice 1 at frame 2, each two frames long. So they render the
    // samples 0, -32768 and then 32767, 256, in order.
    EXPECT_EQ((std::vector<int32_t>{0, -32768}), RenderAsIntegers(h, 0, 2, 1, 16)[0]);
    EXPECT_EQ((std::vector<int32_t>{32767, 256}), RenderAsIntegers(h, 1, 2, 1, 16)[0]);

    REXCreatorInfo creator;
    // The example has no META chunk, so there is no creator record. REXDelete also sets the
    // caller's handle to 0.
    EXPECT_EQ(kREXError_NoCreatorInfo, REXGetCreatorInfo(h, sizeof creator, &creator));
    EXPECT_EQ(kREXError_NoError, REXDelete(&h));
    EXPECT_EQ(0u, h);
}

TEST_F(RexDecoder, BuiltExampleEqualsThePrintedBytes)
{
    // Building the example from its chunks must give the printed bytes. This ties every
    // builder-made variant in these tests to the printed layout.
    EXPECT_EQ(ExampleFile(), Form(ExampleChunks()));
}

TEST_F(RexDecoder, InfoFromBufferMatchesTheInstance)
{
    const Bytes file = ExampleFile();
    REXInfo fromBuffer, fromInstance;
    ASSERT_EQ(kREXError_NoError,
              REXGetInfoFromBuffer(long(file.size()), reinterpret_cast<const char*>(file.data()),
                                   sizeof fromBuffer, &fromBuffer));
    REXHandle h = Create(file);
    ASSERT_EQ(kREXError_NoError, REXGetInfo(h, sizeof fromInstance, &fromInstance));
    // The whole record is compared byte for byte, so both calls must fill it identically.
    EXPECT_EQ(0, memcmp(&fromBuffer, &fromInstance, sizeof fromBuffer));
    REXDelete(&h);
}

TEST_F(RexDecoder, CallerMayFreeTheFileAfterCreate)
{
    const Bytes example = ExampleFile();
    std::unique_ptr<char[]> copy(new char[example.size()]);
    memcpy(copy.get(), example.data(), example.size());
    REXHandle h = 0;
    ASSERT_EQ(kREXError_NoError, REXCreate(&h, copy.get(), long(example.size()), nullptr, nullptr));
    // The copy is overwritten and freed before rendering. Correct samples afterwards show the
    // instance does not read the caller's buffer after REXCreate.
    memset(copy.get(), 0xAB, example.size());
    copy.reset();
    EXPECT_EQ((std::vector<int32_t>{32767, 256}), RenderAsIntegers(h, 1, 2, 1, 16)[0]);
    REXDelete(&h);
}

TEST_F(RexDecoder, StereoTwentyFourBitWithCreatorInfo)
{
    Head head;
    head.channels = 2;
    head.depth = 24;
    head.rate = 96000;
    // Stereo samples are interleaved left, right. Slice 0 is frame 0, giving 1 and -1. Slice 1
    // starts at frame 2, which is samples 4 to 7, giving left 0, -4660 and right 4660, 123456.
    const std::vector<int32_t> samples = {1, -1, 8388607, -8388608, 0, 4660, -4660, 123456};
    const Chunk audio = AudioChunk(samples, 24);
    const std::string longName(300, 'x');
    std::string accents;
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9"; // é, two bytes: 400 bytes, cut to 127 whole characters
    // The META text also holds an empty line, an unknown key, two url lines, and a comment whose
    // value contains '='. Only the first '=' splits a line, and META may come before SLCE.
    const Bytes file =
        Form({HeadChunk(head),
              MetaChunk("name=" + longName + "\ncopyright=" + accents +
                        "\n\nunknown=1\nurl=" + "http://a\nemail=a@b\ncomment=c=d\nurl=http://b\n"),
              SliceChunk({{0, 0, 1}, {100, 2, 2}}), ChecksumChunk(audio), audio});
    REXHandle h = Create(file);
    ASSERT_NE(0u, h);

    const auto first = RenderAsIntegers(h, 0, 1, 2, 24);
    EXPECT_EQ((std::vector<int32_t>{1}), first[0]);
    EXPECT_EQ((std::vector<int32_t>{-1}), first[1]);
    const auto second = RenderAsIntegers(h, 1, 2, 2, 24);
    EXPECT_EQ((std::vector<int32_t>{0, -4660}), second[0]);
    EXPECT_EQ((std::vector<int32_t>{4660, 123456}), second[1]);

    REXCreatorInfo c;
    ASSERT_EQ(kREXError_NoError, REXGetCreatorInfo(h, sizeof c, &c));
    EXPECT_EQ(std::string(255, 'x'), c.fName);
    EXPECT_EQ(accents.substr(0, 254), c.fCopyright);
    EXPECT_EQ("http://b", std::string(c.fURL)); // the later line holds
    EXPECT_EQ("a@b", std::string(c.fEmail));
    EXPECT_EQ("c=d", std::string(c.fFreeText));
    REXDelete(&h);
}

TEST_F(RexDecoder, AcceptsWhatTheFormatAllows)
{
    // One file combines three allowances: no CSUM, an unknown odd-sized chunk with its pad, and
    // stray bytes after the FORM. Unlike WithTail's bytes, these lie outside the FORM size.
    std::vector<Chunk> chunks = ExampleChunks();
    chunks.erase(chunks.begin() + 2);                        // CSUM is optional
    chunks.insert(chunks.begin(), Chunk{"ABCD", {1, 2, 3}}); // unknown, odd, padded
    Bytes file = Form(chunks);
    file.insert(file.end(), {9, 9, 9}); // bytes after the FORM are ignored
    REXHandle h = Create(file);
    EXPECT_NE(0u, h);
    REXDelete(&h);

    Head noSlices;
    // A loop with no slices and no audio frames is still valid and reports an fSliceCount of 0.
    const Bytes empty = Form({HeadChunk(noSlices), SliceChunk({}), AudioChunk({}, 16)});
    h = Create(empty);
    REXInfo info;
    ASSERT_EQ(kREXError_NoError, REXGetInfo(h, sizeof info, &info));
    EXPECT_EQ(0, info.fSliceCount);
    REXDelete(&h);
}

TEST_F(RexDecoder, HandlesAreDistinctIdsAndDeadAfterDelete)
{
    REXHandle a = Create(ExampleFile());
    REXHandle b = Create(ExampleFile());
    EXPECT_NE(0u, a);
    EXPECT_NE(0u, b);
    EXPECT_NE(a, b);
    // deleted keeps the old id, because REXDelete zeroes a.
    REXHandle deleted = a;
    ASSERT_EQ(kREXError_NoError, REXDelete(&a));
    EXPECT_EQ(0u, a);
    // Deleting the dead id again fails and leaves the caller's variable unchanged, unlike a
    // successful delete.
    REXHandle again = deleted;
    EXPECT_EQ(kREXError_UnknownHandle, REXDelete(&again));
    EXPECT_EQ(deleted, again);
    REXInfo info;
    EXPECT_EQ(kREXError_UnknownHandle, REXGetInfo(deleted, sizeof info, &info));
    REXHandle c = Create(ExampleFile());
    EXPECT_NE(deleted, c); // an id just freed is not handed out again at once
    REXDelete(&b);
    REXDelete(&c);
}

TEST_F(RexDecoder, CloseReleasesEveryInstance)
{
    // This Close drops the fixture's only Open, so calls answer kREXError_NotOpen. After
    // reopening, the old handle is unknown, which shows the instance went with the Close. The
    // reopen also leaves one Open for TearDown.
    REXHandle h = Create(ExampleFile());
    Close();
    REXInfo info;
    EXPECT_EQ(kREXError_NotOpen, REXGetInfo(h, sizeof info, &info));
    ASSERT_EQ(kREXError_NoError, Open());
    EXPECT_EQ(kREXError_UnknownHandle, REXGetInfo(h, sizeof info, &info));
}

TEST_F(RexDecoder, OpenNests)
{
    // A second Open counts up, so the Close after it leaves the library open and the instance
    // alive. TearDown then undoes the first Open.
    ASSERT_EQ(kREXError_NoError, Open());
    REXHandle h = Create(ExampleFile());
    Close();
    REXInfo info;
    EXPECT_EQ(kREXError_NoError, REXGetInfo(h, sizeof info, &info));
    REXDelete(&h);
}

TEST_F(RexDecoder, CallbackSeesProgressAndMayStop)
{
    struct Log
    {
        std::vector<long> seen;
        long stopAt;
    };
    // The callback records each percentage and returns 0 to stop at stopAt, otherwise
    // kREXError_NoError. The full run with stopAt -1 passing therefore also shows that code is not
    // 0.
    auto callback = [](long percent, void* data) -> long
    {
        Log* log = static_cast<Log*>(data);
        log->seen.push_back(percent);
        return percent == log->stopAt ? 0 : kREXError_NoError;
    };
    const Bytes file = ExampleFile();
    const char* bytes = reinterpret_cast<const char*>(file.data());

    Log full{{}, -1};
    REXHandle h = 0;
    ASSERT_EQ(kREXError_NoError, REXCreate(&h, bytes, long(file.size()), callback, &full));
    // Progress for the example is reported as 0, 50 and 100, in that order.
    EXPECT_EQ((std::vector<long>{0, 50, 100}), full.seen);
    REXDelete(&h);

    for (long stop : {0L, 50L, 100L})
    {
        Log log{{}, stop};
        // h starts nonzero to show that a stopped create writes 0. The last percentage seen is the
        // one that stopped it, so no callback follows a stop.
        h = 77;
        EXPECT_EQ(kREXError_StoppedByCallback,
                  REXCreate(&h, bytes, long(file.size()), callback, &log));
        EXPECT_EQ(0u, h);
        EXPECT_EQ(stop, log.seen.back());
    }
}

TEST_F(RexDecoder, OutputRateIsTheFilesOwnOnly)
{
    REXHandle h = Create(ExampleFile());
    // Only the file's own rate of 44100 is accepted. Other, zero and negative rates are refused
    // and leave rendering as it was.
    EXPECT_EQ(kREXError_NoError, REXSetOutputSampleRate(h, 44100));
    for (long rate : {48000L, 22050L, 0L, -44100L})
        EXPECT_EQ(kREXError_UnsupportedOutputRate, REXSetOutputSampleRate(h, rate)) << rate;
    // Still rendering at the file's rate.
    EXPECT_EQ((std::vector<int32_t>{32767, 256}), RenderAsIntegers(h, 1, 2, 1, 16)[0]);
    REXDelete(&h);
}

TEST_F(RexDecoder, EveryCallErrorHasItsCode)
{
    const Bytes file = ExampleFile();
    const char* bytes = reinterpret_cast<const char*>(file.data());
    const long size = long(file.size());
    REXHandle h = Create(file);
    // h + 1000 is taken to be an id that no live instance holds.
    const REXHandle unknown = h + 1000;
    REXInfo info;
    REXSliceInfo slice;
    REXCreatorInfo creator;
    float one[2] = {};
    // buffers has one live channel, which is enough for the mono example; none has no channel at
    // all.
    float* buffers[2] = {one, nullptr};
    float* none[2] = {nullptr, nullptr};
    REXHandle out;

    // Every actual value is computed while the array is built, in the order written, so all the
    // calls run before any check. The example has two slices of two frames, so index 2 and any
    // frame count other than 2 are out of range.
    struct Case
    {
        const char* what;
        long expected;
        long actual;
    } const cases[] = {
        {"create, null handle", kREXError_NullPointer,
         REXCreate(nullptr, bytes, size, nullptr, nullptr)},
        {"create, null buffer", kREXError_NullPointer,
         REXCreate(&out, nullptr, size, nullptr, nullptr)},
        {"create, negative size", kREXError_NegativeSize,
         REXCreate(&out, bytes, -1, nullptr, nullptr)},
        {"delete, null", kREXError_NullPointer, REXDelete(nullptr)},
        {"info, unknown handle", kREXError_UnknownHandle, REXGetInfo(unknown, 36, &info)},
        {"info, handle 0", kREXError_UnknownHandle, REXGetInfo(0, 36, &info)},
        {"info, null", kREXError_NullPointer, REXGetInfo(h, 36, nullptr)},
        {"info, size 35", kREXError_WrongRecordSize, REXGetInfo(h, 35, &info)},
        {"info, size 72", kREXError_WrongRecordSize, REXGetInfo(h, 72, &info)},
        {"buffer info, null buffer", kREXError_NullPointer,
         REXGetInfoFromBuffer(size, nullptr, 36, &info)},
        {"buffer info, null info", kREXError_NullPointer,
         REXGetInfoFromBuffer(size, bytes, 36, nullptr)},
        {"buffer info, size 8", kREXError_WrongRecordSize,
         REXGetInfoFromBuffer(size, bytes, 8, &info)},
        {"buffer info, negative", kREXError_NegativeSize,
         REXGetInfoFromBuffer(-5, bytes, 36, &info)},
        {"creator, unknown handle", kREXError_UnknownHandle,
         REXGetCreatorInfo(unknown, 1280, &creator)},
        {"creator, null", kREXError_NullPointer, REXGetCreatorInfo(h, 1280, nullptr)},
        {"creator, size 256", kREXError_WrongRecordSize, REXGetCreatorInfo(h, 256, &creator)},
        {"slice, unknown handle", kREXError_UnknownHandle, REXGetSliceInfo(unknown, 0, 8, &slice)},
        {"slice, null", kREXError_NullPointer, REXGetSliceInfo(h, 0, 8, nullptr)},
        {"slice, size 16", kREXError_WrongRecordSize, REXGetSliceInfo(h, 0, 16, &slice)},
        {"slice, index -1", kREXError_SliceIndexOutOfRange, REXGetSliceInfo(h, -1, 8, &slice)},
        {"slice, index 2", kREXError_SliceIndexOutOfRange, REXGetSliceInfo(h, 2, 8, &slice)},
        {"rate, unknown handle", kREXError_UnknownHandle, REXSetOutputSampleRate(unknown, 44100)},
        {"render, unknown handle", kREXError_UnknownHandle, REXRenderSlice(unknown, 0, 2, buffers)},
        {"render, null buffers", kREXError_NullPointer, REXRenderSlice(h, 0, 2, nullptr)},
        {"render, null channel", kREXError_NullPointer, REXRenderSlice(h, 0, 2, none)},
        {"render, index 2", kREXError_SliceIndexOutOfRange, REXRenderSlice(h, 2, 2, buffers)},
        {"render, index -1", kREXError_SliceIndexOutOfRange, REXRenderSlice(h, -1, 2, buffers)},
        {"render, 1 frame", kREXError_WrongFrameCount, REXRenderSlice(h, 0, 1, buffers)},
        {"render, 3 frames", kREXError_WrongFrameCount, REXRenderSlice(h, 0, 3, buffers)},
        {"render, -2 frames", kREXError_WrongFrameCount, REXRenderSlice(h, 0, -2, buffers)},
        {"start, unknown handle", kREXError_UnknownHandle, REXStartPreview(unknown)},
        {"stop, unknown handle", kREXError_UnknownHandle, REXStopPreview(unknown)},
        {"tempo, unknown handle", kREXError_UnknownHandle, REXSetPreviewTempo(unknown, 120000)},
        {"tempo 0", kREXError_BadPreviewTempo, REXSetPreviewTempo(h, 0)},
        {"tempo -1", kREXError_BadPreviewTempo, REXSetPreviewTempo(h, -1)},
        {"tempo 2^31", kREXError_BadPreviewTempo, REXSetPreviewTempo(h, 2147483648L)},
        {"batch, unknown handle", kREXError_UnknownHandle,
         REXRenderPreviewBatch(unknown, 1, buffers)},
        {"batch, not started", kREXError_PreviewNotRunning, REXRenderPreviewBatch(h, 1, buffers)},
        {"batch, null buffers", kREXError_NullPointer, REXRenderPreviewBatch(h, 1, nullptr)},
        {"batch, negative", kREXError_NegativeSize, REXRenderPreviewBatch(h, -1, buffers)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.what;
    // Every render above failed, and one[0] still being 0 shows none of them wrote into the
    // buffer.
    EXPECT_EQ(0.0f, one[0]) << "a failed render writes nothing";

    // A stereo loop needs both buffers.
    Head stereo;
    // With two channels the second buffer may not be null, both for rendering a slice and for a
    // running preview.
    stereo.channels = 2;
    REXHandle s =
        Create(Form({HeadChunk(stereo), SliceChunk({{0, 0, 1}}), AudioChunk({5, 6}, 16)}));
    EXPECT_EQ(kREXError_NullPointer, REXRenderSlice(s, 0, 1, buffers));
    EXPECT_EQ(kREXError_NoError, REXStartPreview(s));
    EXPECT_EQ(kREXError_NullPointer, REXRenderPreviewBatch(s, 1, buffers));
    REXDelete(&s);
    REXDelete(&h);
}

TEST(RexDecoderClosed, EveryCallNeedsOpen)
{
    const Bytes file = ExampleFile();
    const char* bytes = reinterpret_cast<const char*>(file.data());
    // This test has no fixture, so the library is not open. h starts at 5 and REXCreate still sets
    // it to 0. REXDelete on that 0 answers kREXError_NotOpen, so the open check comes before the
    // handle check.
    REXHandle h = 5;
    REXInfo info;
    EXPECT_EQ(kREXError_NotOpen, REXCreate(&h, bytes, long(file.size()), nullptr, nullptr));
    EXPECT_EQ(0u, h);
    EXPECT_EQ(kREXError_NotOpen, REXGetInfoFromBuffer(long(file.size()), bytes, 36, &info));
    EXPECT_EQ(kREXError_NotOpen, REXDelete(&h));
    EXPECT_EQ(kREXError_NotOpen, REXStartPreview(1));
    // REXLibraryVersion answers without Open, packing the major version into the upper 16 bits and
    // the minor version into the lower.
    EXPECT_EQ((long(REX_LIBRARY_VERSION_MAJOR) << 16) | REX_LIBRARY_VERSION_MINOR,
              REXLibraryVersion());
}
