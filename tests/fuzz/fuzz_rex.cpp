// REXCreate on any bytes, then every call after it on what it accepts. A refused file must leave
// no instance; an accepted one must answer every query and render every slice and the preview.
#include "FuzzRequire.h"
#include "rexshared.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Passed to REXCreate as its callback; it answers kREXError_NoError to every call, whatever the
// arguments.
long Continue(long, void*)
{
    return kREXError_NoError;
}

// A preview tempo drawn from the input, anywhere in the allowed range.
long TempoFrom(const uint8_t* data, size_t size)
{
    // An FNV-1a hash, so every byte moves the tempo. The modulo then gives 0..2147483646 and the
    // +1 gives 1..2147483647. An empty input keeps v = 2166136261, which gives 18652614 + 1 =
    // 18652615.
    uint32_t v = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        v = (v ^ data[i]) * 16777619u;
    return long(v % 2147483647u) + 1;
}

void Preview(REXHandle h, int channels, long tempo)
{
    // Mono output gets a null right buffer, so the preview must write only the left channel.
    std::vector<float> left(777), right(777);
    float* buffers[2] = {left.data(), channels == 2 ? right.data() : nullptr};
    Require(REXStartPreview(h) == kREXError_NoError);
    for (int i = 0; i < 4; ++i)
        Require(REXRenderPreviewBatch(h, 777, buffers) == kREXError_NoError);
    Require(REXSetPreviewTempo(h, tempo) == kREXError_NoError);
    // After the tempo change, the batches are 777, 776, 775 and 774 frames, so the rendering is
    // not always whole 777-frame blocks.
    for (int i = 0; i < 4; ++i)
        Require(REXRenderPreviewBatch(h, 777 - i, buffers) == kREXError_NoError);
    Require(REXStopPreview(h) == kREXError_NoError);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    REXInfo fromBuffer;
    const long bufferResult =
        REXGetInfoFromBuffer(long(size), bytes, sizeof fromBuffer, &fromBuffer);

    REXHandle h = 0;
    const long created = REXCreate(&h, bytes, long(size), Continue, nullptr);
    // Reading the info from the buffer and creating an instance must accept or refuse the same
    // bytes with the same code.
    Require(created == bufferResult);
    if (created != kREXError_NoError)
    {
        Require(h == 0);
        return 0;
    }

    REXInfo info;
    Require(REXGetInfo(h, sizeof info, &info) == kREXError_NoError);
    // Both ways of reading the info must give the same fields, byte for byte.
    Require(memcmp(&info, &fromBuffer, sizeof info) == 0);
    Require(info.fChannels == 1 || info.fChannels == 2);

    REXCreatorInfo creator;
    const long creatorResult = REXGetCreatorInfo(h, sizeof creator, &creator);
    Require(creatorResult == kREXError_NoError || creatorResult == kREXError_NoCreatorInfo);
    if (creatorResult == kREXError_NoError)
        Require(memchr(creator.fFreeText, 0, sizeof creator.fFreeText) != nullptr);

    Require(REXSetOutputSampleRate(h, info.fSampleRate) == kREXError_NoError);
    // The file's own rate is accepted, and one above it is refused with
    // kREXError_UnsupportedOutputRate.
    Require(REXSetOutputSampleRate(h, info.fSampleRate + 1) == kREXError_UnsupportedOutputRate);

    for (long i = 0; i < info.fSliceCount; ++i)
    {
        REXSliceInfo slice;
        Require(REXGetSliceInfo(h, i, sizeof slice, &slice) == kREXError_NoError);
        // Each slice must be at least one frame long and start before the loop's PPQ length.
        Require(slice.fSampleLength > 0 && slice.fPPQPos < info.fPPQLength);
        const size_t frames = static_cast<size_t>(slice.fSampleLength);
        std::vector<float> left(frames), right(frames);
        // Both buffers are passed even for mono files.
        float* buffers[2] = {left.data(), right.data()};
        Require(REXRenderSlice(h, i, slice.fSampleLength, buffers) == kREXError_NoError);
    }
    // The index equal to the slice count is the first one out of range.
    REXSliceInfo beyond;
    Require(REXGetSliceInfo(h, info.fSliceCount, sizeof beyond, &beyond) ==
            kREXError_SliceIndexOutOfRange);

    Preview(h, info.fChannels, TempoFrom(data, size));
    // Deleting must also reset the handle to 0.
    Require(REXDelete(&h) == kREXError_NoError && h == 0);
    return 0;
}
