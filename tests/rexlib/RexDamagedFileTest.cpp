// Files that break a rule of the format: each is refused with the code of that rule, no instance
// is made and nothing is rendered.
#include "rexlib/LoopBytes.h"
#include "rexshared.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

using namespace loopbytes;

namespace
{
// Each test opens the decoder library in SetUp and closes it in TearDown, so every REX call below
// runs with the library open.
class RexDamagedFile : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(kREXError_NoError, Open()); }
    void TearDown() override { Close(); }

    // Creates from file, checks the refusal and that nothing can be rendered.
    void ExpectRefused(const Bytes& file, long code, const std::string& what)
    {
        SCOPED_TRACE(what);
        // An empty file is passed as a pointer to an empty string rather than as data() of an
        // empty vector. The call then sees a non-null buffer of size 0 and must refuse it for its
        // length, not with kREXError_NullPointer.
        const char* bytes = file.empty() ? "" : reinterpret_cast<const char*>(file.data());
        // The handle starts nonzero so the check below proves that a refused REXCreate writes 0
        // rather than leaving the handle alone.
        REXHandle h = 12345;
        EXPECT_EQ(code, REXCreate(&h, bytes, long(file.size()), nullptr, nullptr));
        EXPECT_EQ(0u, h);

        REXInfo info;
        // Filling the record with 0x5A bytes makes any written field visible. fChannels still
        // holding 0x5A5A5A5A shows that REXGetInfoFromBuffer refused with the same code and left
        // the record untouched.
        memset(&info, 0x5A, sizeof info);
        EXPECT_EQ(code, REXGetInfoFromBuffer(long(file.size()), bytes, sizeof info, &info));
        EXPECT_EQ(0x5A5A5A5A, info.fChannels) << "a refused file fills no record";

        float sample = 42.0f;
        float* buffers[2] = {&sample, &sample};
        // h is 0 after the refusal, so rendering must answer kREXError_UnknownHandle and leave the
        // sample at 42.
        EXPECT_EQ(kREXError_UnknownHandle, REXRenderSlice(h, 0, 1, buffers));
        EXPECT_EQ(42.0f, sample);
    }
};

// Replaces HEAD with a default Head changed by the callback. The audio and CSUM chunks are
// untouched, so the checksum still matches and only the changed field breaks a rule.
std::vector<Chunk> WithHead(const std::function<void(Head&)>& change)
{
    std::vector<Chunk> chunks = ExampleChunks();
    Head head;
    change(head);
    chunks[0] = HeadChunk(head);
    return chunks;
}

std::vector<Chunk> WithSlices(const std::vector<Slice>& slices)
{
    std::vector<Chunk> chunks = ExampleChunks();
    // Puts the given slice list in place of index 1, which is the SLCE chunk of ExampleChunks.
    chunks[1] = SliceChunk(slices);
    return chunks;
}

// The example with one chunk's size field replaced (the FORM size kept consistent).
Bytes WithChunkSize(size_t chunkIndex, uint32_t size)
{
    const std::vector<Chunk> chunks = ExampleChunks();
    Bytes file = Form(chunks);
    // Offset 12 is the first chunk header, after FORM, the size and LOOP. Each earlier chunk adds
    // 8 header bytes, its data and a pad byte if the data is odd. For index 1, HEAD's 24 data
    // bytes give 12 + 8 + 24 = 44, so the size field is bytes 48 to 51, big-endian.
    size_t pos = 12;
    for (size_t i = 0; i < chunkIndex; ++i)
        pos += 8 + chunks[i].data.size() + (chunks[i].data.size() & 1);
    file[pos + 4] = uint8_t(size >> 24);
    file[pos + 5] = uint8_t(size >> 16);
    file[pos + 6] = uint8_t(size >> 8);
    file[pos + 7] = uint8_t(size);
    return file;
}

Bytes WithMeta(const std::string& text)
{
    std::vector<Chunk> chunks = ExampleChunks();
    // META goes right after HEAD, so it is read before the slices and the audio.
    chunks.insert(chunks.begin() + 1, MetaChunk(text));
    return Form(chunks);
}

Bytes Without(const char* id)
{
    std::vector<Chunk> chunks = ExampleChunks();
    for (auto it = chunks.begin(); it != chunks.end(); ++it)
    {
        // Only the first chunk with the id is removed. An id that is not in the list leaves the
        // example whole.
        if (it->id == id)
        {
            chunks.erase(it);
            break;
        }
    }
    return Form(chunks);
}

Bytes Twice(size_t index)
{
    std::vector<Chunk> chunks = ExampleChunks();
    // The copy goes at the end, after SDAT, so the duplicate is met only after all four chunks
    // have been read once.
    chunks.push_back(chunks[index]);
    return Form(chunks);
}

Bytes Patched(size_t offset, std::initializer_list<uint8_t> bytes)
{
    Bytes file = ExampleFile();
    // Overwrites bytes of the printed example at offset without changing its length. offset plus
    // the byte count must stay within the example's 108 bytes.
    std::copy(bytes.begin(), bytes.end(), file.begin() + long(offset));
    return file;
}

// The example with `extra` raw bytes appended inside the FORM.
Bytes WithTail(const Bytes& extra)
{
    Bytes file = ExampleFile();
    file.insert(file.end(), extra.begin(), extra.end());
    // The FORM size counts every byte after its own field, so the appended bytes fall inside the
    // FORM. For example, seven extra bytes make a 115-byte file with size 107.
    const uint32_t size = uint32_t(file.size() - 8);
    file[4] = uint8_t(size >> 24), file[5] = uint8_t(size >> 16);
    file[6] = uint8_t(size >> 8), file[7] = uint8_t(size);
    return file;
}

Bytes StereoAudioOfBytes(size_t n)
{
    // Stereo 16-bit frames are 4 bytes, so n decides whether SDAT holds whole frames. The CSUM is
    // recomputed and the slice list emptied, so neither the checksum nor the slice bounds is the
    // rule that fails. With n = 6, one and a half frames remain.
    std::vector<Chunk> chunks = WithHead([](Head& h) { h.channels = 2; });
    chunks[3].data.assign(n, 0);
    chunks[2] = ChecksumChunk(chunks[3]);
    chunks[1] = SliceChunk({});
    return Form(chunks);
}

// One row of the table: its label for the trace, the damaged bytes, and the code they must be
// refused with.
struct Damage
{
    const char* what;
    Bytes file;
    long code;
};
} // namespace

TEST_F(RexDamagedFile, ExampleCutAtEveryLength)
{
    const Bytes example = ExampleFile();
    // Every proper prefix of the 108 bytes is tried, from 0 bytes to 107. Under 12 bytes there is
    // no room for FORM, the size and the type, which gives kREXError_FileTooShort. From 12 on, the
    // FORM size of 100 claims more than is there, which gives kREXError_FileTruncated.
    for (size_t length = 0; length < example.size(); ++length)
    {
        const Bytes cut(example.begin(), example.begin() + long(length));
        ExpectRefused(cut, length < 12 ? kREXError_FileTooShort : kREXError_FileTruncated,
                      "cut at " + std::to_string(length));
    }
}

TEST_F(RexDamagedFile, EachBrokenRuleHasItsCode)
{
    std::vector<Chunk> oddAudio = ExampleChunks();
    // SDAT loses its last byte, leaving 7 bytes of 16-bit mono. The CSUM is rebuilt over those 7
    // bytes so that only the whole-frames rule is broken.
    oddAudio[3].data.pop_back();
    oddAudio[2] = ChecksumChunk(oddAudio[3]);
    std::vector<Chunk> badChecksum = ExampleChunks();
    // The stored checksum's low bit is flipped here. corruptAudio instead changes the last audio
    // byte and keeps the old checksum, and both must give kREXError_ChecksumMismatch.
    badChecksum[2].data[3] ^= 1;
    std::vector<Chunk> corruptAudio = ExampleChunks();
    corruptAudio[3].data[7] ^= 0x10;
    std::vector<Chunk> shortChecksum = ExampleChunks();
    shortChecksum[2].data.pop_back();
    std::vector<Chunk> manySlices = ExampleChunks();
    manySlices[1].data = {0x00, 0x01, 0x00, 0x00}; // 65536 slices, none listed
    std::vector<Chunk> slicesMissing = ExampleChunks();
    slicesMissing[1].data[3] = 3; // three slices, two listed
    std::vector<Chunk> sliceChunkOdd = ExampleChunks();
    // 21 bytes is a 4-byte count, one 12-byte record and 5 stray bytes, which is not 4 plus a
    // multiple of 12. The 3-byte chunk cannot even hold the count.
    sliceChunkOdd[1].data.resize(4 + 12 + 5);
    std::vector<Chunk> sliceChunkTiny = ExampleChunks();
    sliceChunkTiny[1].data.resize(3);
    std::vector<Chunk> headShort = ExampleChunks();
    // HEAD's fields take 24 bytes, so 22 bytes cut off the denominator.
    headShort[0].data.resize(22);
    std::vector<Chunk> metaTwice = ExampleChunks();
    // Both META chunks are appended after SDAT, since the example has no META of its own.
    metaTwice.push_back(MetaChunk("a=b"));
    metaTwice.push_back(MetaChunk("a=b"));

    // The WithTail rows add an XTRA chunk after the last chunk. Seven bytes are one short of a
    // chunk header. A size of 9 with only 2 bytes behind it runs past the FORM. A size of 1 with
    // its byte but no pad, or with a pad of 1, breaks the padding rule.
    const Damage table[] = {
        {"not FORM", Patched(0, {'F', 'O', 'R', 'N'}), kREXError_NotForm},
        {"FORM size 3", Patched(4, {0, 0, 0, 3}), kREXError_FormSizeTooSmall},
        {"FORM size beyond the file", Patched(4, {0, 0, 0, 0x65}), kREXError_FileTruncated},
        {"FORM size 2^32-1", Patched(4, {0xFF, 0xFF, 0xFF, 0xFF}), kREXError_FileTruncated},
        {"form type LOOX", Patched(8, {'L', 'O', 'O', 'X'}), kREXError_NotLoopForm},
        {"7 bytes after the last chunk", WithTail({'X', 'T', 'R', 'A', 0, 0, 0}),
         kREXError_ChunkHeaderTruncated},
        {"chunk data past the FORM", WithTail({'X', 'T', 'R', 'A', 0, 0, 0, 9, 1, 2}),
         kREXError_ChunkDataTruncated},
        {"HEAD size past the FORM", WithChunkSize(0, 0xFFFFFFF0u), kREXError_ChunkDataTruncated},
        {"odd chunk without pad", WithTail({'X', 'T', 'R', 'A', 0, 0, 0, 1, 7}),
         kREXError_PadByteMissing},
        {"odd chunk pad not 0", WithTail({'X', 'T', 'R', 'A', 0, 0, 0, 1, 7, 1}),
         kREXError_PadByteNotZero},
        {"HEAD twice", Twice(0), kREXError_DuplicateChunk},
        {"SLCE twice", Twice(1), kREXError_DuplicateChunk},
        {"CSUM twice", Twice(2), kREXError_DuplicateChunk},
        {"SDAT twice", Twice(3), kREXError_DuplicateChunk},
        {"META twice", Form(metaTwice), kREXError_DuplicateChunk},
        {"no HEAD", Without("HEAD"), kREXError_MissingHead},
        {"no SLCE", Without("SLCE"), kREXError_MissingSlices},
        {"no SDAT", Without("SDAT"), kREXError_MissingAudio},
        {"HEAD of 22 bytes", Form(headShort), kREXError_HeadTooShort},
        {"version 2", Form(WithHead([](Head& h) { h.version = 2; })), kREXError_UnknownVersion},
        {"version 0", Form(WithHead([](Head& h) { h.version = 0; })), kREXError_UnknownVersion},
        {"0 channels", Form(WithHead([](Head& h) { h.channels = 0; })), kREXError_BadChannels},
        {"3 channels", Form(WithHead([](Head& h) { h.channels = 3; })), kREXError_BadChannels},
        {"rate 999", Form(WithHead([](Head& h) { h.rate = 999; })), kREXError_RateOutOfRange},
        {"rate 768001", Form(WithHead([](Head& h) { h.rate = 768001; })), kREXError_RateOutOfRange},
        {"rate 65537 (17 bits)", Form(WithHead([](Head& h) { h.rate = 65537; })),
         kREXError_RateTooPrecise},
        {"rate 96001 (17 bits)", Form(WithHead([](Head& h) { h.rate = 96001; })),
         kREXError_RateTooPrecise},
        {"depth 8", Form(WithHead([](Head& h) { h.depth = 8; })), kREXError_BadBitDepth},
        {"depth 32", Form(WithHead([](Head& h) { h.depth = 32; })), kREXError_BadBitDepth},
        {"tempo 0", Form(WithHead([](Head& h) { h.tempo = 0; })), kREXError_BadTempo},
        {"tempo 2^31", Form(WithHead([](Head& h) { h.tempo = 0x80000000u; })), kREXError_BadTempo},
        {"length 0", Form(WithHead([](Head& h) { h.length = 0; })), kREXError_BadLength},
        {"length 2^31", Form(WithHead([](Head& h) { h.length = 0x80000000u; })),
         kREXError_BadLength},
        {"numerator 0", Form(WithHead([](Head& h) { h.num = 0; })), kREXError_BadTimeSigNumerator},
        {"denominator 0", Form(WithHead([](Head& h) { h.den = 0; })),
         kREXError_BadTimeSigDenominator},
        {"denominator 3", Form(WithHead([](Head& h) { h.den = 3; })),
         kREXError_BadTimeSigDenominator},
        {"denominator 128", Form(WithHead([](Head& h) { h.den = 128; })),
         kREXError_BadTimeSigDenominator},
        {"odd SDAT", Form(oddAudio), kREXError_AudioNotWholeFrames},
        {"stereo SDAT of 6 bytes", StereoAudioOfBytes(6), kREXError_AudioNotWholeFrames},
        {"24-bit SDAT of 8 bytes", Form(WithHead([](Head& h) { h.depth = 24; })),
         kREXError_AudioNotWholeFrames},
        {"SLCE of 3 bytes", Form(sliceChunkTiny), kREXError_BadSliceChunkSize},
        {"SLCE of 21 bytes", Form(sliceChunkOdd), kREXError_BadSliceChunkSize},
        {"65536 slices", Form(manySlices), kREXError_TooManySlices},
        {"count 3, two slices", Form(slicesMissing), kREXError_SliceCountMismatch},
        {"slice of 0 frames", Form(WithSlices({{0, 0, 2}, {15360, 2, 0}})), kREXError_EmptySlice},
        {"overlapping slices", Form(WithSlices({{0, 0, 2}, {15360, 1, 2}})),
         kREXError_SlicesOverlap},
        {"slice beyond the audio", Form(WithSlices({{0, 0, 2}, {15360, 3, 2}})),
         kREXError_SliceBeyondAudio},
        {"slice whose end overflows 32 bits", Form(WithSlices({{0, 0xFFFFFFFFu, 2}})),
         kREXError_SliceBeyondAudio},
        {"equal positions", Form(WithSlices({{100, 0, 2}, {100, 2, 2}})),
         kREXError_SlicePositionsNotAscending},
        {"descending positions", Form(WithSlices({{200, 0, 2}, {100, 2, 2}})),
         kREXError_SlicePositionsNotAscending},
        {"position at the length", Form(WithSlices({{0, 0, 2}, {30720, 2, 2}})),
         kREXError_SlicePositionBeyondLength},
        {"CSUM of 3 bytes", Form(shortChecksum), kREXError_BadChecksumChunkSize},
        {"wrong checksum", Form(badChecksum), kREXError_ChecksumMismatch},
        {"audio changed after the checksum", Form(corruptAudio), kREXError_ChecksumMismatch},
        {"META not UTF-8", WithMeta("name=\xC3\x28"), kREXError_MetaNotText},
        {"META overlong form", WithMeta("name=\xC0\x80"), kREXError_MetaNotText},
        {"META surrogate", WithMeta("name=\xED\xA0\x80"), kREXError_MetaNotText},
        {"META cut character", WithMeta("name=\xE2\x82"), kREXError_MetaNotText},
        {"META NUL", WithMeta(std::string("name=a\0b", 8)), kREXError_MetaNotText},
        {"META line without =", WithMeta("name=a\ncopyright"), kREXError_MetaBadLine},
    };
    // codes gathers every code the table used. The loop after the table walks every code from just
    // after kREXError_FileTooShort to kREXError_MetaBadLine, so those codes must be consecutive
    // and each needs a row. kREXError_FileTooShort itself is covered by the cut test.
    std::set<long> codes;
    for (const Damage& d : table)
    {
        // Each row goes through the same three refusal checks, with its label in the trace.
        ExpectRefused(d.file, d.code, d.what);
        codes.insert(d.code);
    }
    // Every rule of the format is in the table.
    for (long code = kREXError_FileTooShort + 1; code <= kREXError_MetaBadLine; ++code)
        EXPECT_TRUE(codes.count(code)) << "no case for code " << code;
}
