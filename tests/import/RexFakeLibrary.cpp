// A stand-in decoder library for the importer's and the converter's tests: it decodes "loop
// files" that are text, so a test can state any record the real library could answer (a bit
// depth of 0, hundreds of slices, any positions) and make a render fail. It counts what it is
// asked, and the test reads the counts through the Fake... entries.
//
// A file is "FAKE" on its first line, then key=value lines: channels, rate, depth, tempo,
// length, num, den, slices (frames@tick,frames@tick,...), renderfail (a slice index whose
// render fails), value (one float for every sample instead of the pattern of FakeSample).
#include "RexFakeLibrary.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Gives each entry C linkage and default visibility, so it can be found by its plain name even in
// a build that hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
struct FakeLoop
{
    // Defaults for every key a file leaves out; Parse replaces the slice count with the number of
    // slices read.
    REXInfo info = {1, 44100, 0, 120000, 120000, 61440, 4, 4, 16};
    std::vector<REXSliceInfo> slices;
    // The slice index whose render answers kREXError_OutOfMemory; -1 unless the file has a
    // renderfail line.
    long renderFail = -1;
    bool constant = false;
    float value = 0.0f;
};

// Loops by handle, filled by REXCreate and emptied by REXDelete and Close; FakeLiveInstances
// reports its size, so a test sees any loop left undeleted.
std::map<REXHandle, FakeLoop> g_loops;
// Handles start at 1 and only grow, even across Close, so none is reused and 0 never names a loop.
REXHandle g_next = 1;
long g_renders = 0;
long g_opens = 0;
long g_closes = 0;

bool Parse(const std::string& text, FakeLoop& loop)
{
    // The first line must be FAKE ended by a lone newline; with a carriage return before it, or in
    // a text under five bytes, REXCreate answers kREXError_NotForm.
    if (text.compare(0, 5, "FAKE\n") != 0)
        return false;
    size_t at = 5;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        // A last line without a newline runs to the end; at then passes the size and ends the
        // loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const char* value = line.c_str() + eq + 1;
        // Every key's text is read as a decimal integer; text that is no number gives 0.
        const int32_t number = int32_t(strtol(value, nullptr, 10));
        // Unknown keys are ignored; a repeated key overwrites the earlier value, except slices
        // lines, which append to the list.
        if (key == "channels")
            loop.info.fChannels = number;
        else if (key == "rate")
            loop.info.fSampleRate = number;
        else if (key == "depth")
            loop.info.fBitDepth = number;
        else if (key == "tempo")
            loop.info.fTempo = loop.info.fOriginalTempo = number;
        else if (key == "length")
            loop.info.fPPQLength = number;
        else if (key == "num")
            loop.info.fTimeSignNom = number;
        else if (key == "den")
            loop.info.fTimeSignDenom = number;
        else if (key == "renderfail")
            loop.renderFail = number;
        else if (key == "value")
        {
            loop.constant = true;
            // Read again as a float, since number would cut 0.5 to 0.
            loop.value = strtof(value, nullptr);
        }
        else if (key == "slices")
        {
            // Entries are frames@tick, separated by commas: 100@0,200@15360 gives slices of 100
            // and 200 frames at ticks 0 and 15360; an entry without @ gets tick 0.
            const char* p = value;
            while (*p)
            {
                char* next = nullptr;
                REXSliceInfo slice;
                slice.fSampleLength = int32_t(strtol(p, &next, 10));
                slice.fPPQPos = *next == '@' ? int32_t(strtol(next + 1, &next, 10)) : 0;
                loop.slices.push_back(slice);
                p = *next == ',' ? next + 1 : next;
            }
        }
    }
    loop.info.fSliceCount = int32_t(loop.slices.size());
    return true;
}

FakeLoop* Find(REXHandle handle)
{
    auto it = g_loops.find(handle);
    return it == g_loops.end() ? nullptr : &it->second;
}
} // namespace

FAKE_EXPORT long REXLibraryVersion(void)
{
    return long(REX_LIBRARY_VERSION_MAJOR) << 16;
}

FAKE_EXPORT long Open(void)
{
    ++g_opens;
    return kREXError_NoError;
}

FAKE_EXPORT void Close(void)
{
    ++g_closes;
    // Drops every loop, so handles from before a Close answer kREXError_UnknownHandle; the
    // counters are not reset.
    g_loops.clear();
}

FAKE_EXPORT long REXCreate(REXHandle* handle, const char* buffer, long size, REXCreateCallback,
                           void*)
{
    *handle = 0;
    FakeLoop loop;
    // The text is copied by length, so it needs no terminating NUL; the callback is never called,
    // and a failed parse leaves *handle 0.
    if (!Parse(std::string(buffer, size_t(size)), loop))
        return kREXError_NotForm;
    *handle = g_next++;
    g_loops[*handle] = loop;
    return kREXError_NoError;
}

FAKE_EXPORT long REXDelete(REXHandle* handle)
{
    // An unknown handle leaves *handle as it was; only a deleted one is set to 0.
    if (!Find(*handle))
        return kREXError_UnknownHandle;
    g_loops.erase(*handle);
    *handle = 0;
    return kREXError_NoError;
}

FAKE_EXPORT long REXGetInfo(REXHandle handle, long infoSize, REXInfo* info)
{
    FakeLoop* loop = Find(handle);
    if (!loop)
        return kREXError_UnknownHandle;
    // The handle is checked before the record size, so an unknown handle with a wrong size answers
    // kREXError_UnknownHandle.
    if (infoSize != long(sizeof(REXInfo)))
        return kREXError_WrongRecordSize;
    *info = loop->info;
    return kREXError_NoError;
}

FAKE_EXPORT long REXGetInfoFromBuffer(long, const char*, long, REXInfo*)
{
    return kREXError_NotForm;
}

FAKE_EXPORT long REXGetCreatorInfo(REXHandle, long, REXCreatorInfo*)
{
    return kREXError_NoCreatorInfo;
}

FAKE_EXPORT long REXGetSliceInfo(REXHandle handle, long sliceIndex, long infoSize,
                                 REXSliceInfo* info)
{
    FakeLoop* loop = Find(handle);
    if (!loop)
        return kREXError_UnknownHandle;
    if (infoSize != long(sizeof(REXSliceInfo)))
        return kREXError_WrongRecordSize;
    if (sliceIndex < 0 || size_t(sliceIndex) >= loop->slices.size())
        return kREXError_SliceIndexOutOfRange;
    *info = loop->slices[size_t(sliceIndex)];
    return kREXError_NoError;
}

FAKE_EXPORT long REXSetOutputSampleRate(REXHandle, long)
{
    return kREXError_UnsupportedOutputRate;
}

FAKE_EXPORT long REXRenderSlice(REXHandle handle, long sliceIndex, long frames, float** buffers)
{
    FakeLoop* loop = Find(handle);
    if (!loop)
        return kREXError_UnknownHandle;
    ++g_renders;
    // The render is counted before any check, and renderfail is tested before the index and frame
    // checks, so that index fails even when out of range.
    if (sliceIndex == loop->renderFail)
        return kREXError_OutOfMemory;
    if (sliceIndex < 0 || size_t(sliceIndex) >= loop->slices.size())
        return kREXError_SliceIndexOutOfRange;
    // frames must equal the slice's length exactly: for a slice 100@0, 100 fills
    // buffers[c][0..99], 99 answers kREXError_WrongFrameCount.
    if (frames != loop->slices[size_t(sliceIndex)].fSampleLength)
        return kREXError_WrongFrameCount;
    // buffers needs one array per channel of the record, each of at least frames floats.
    for (int c = 0; c < loop->info.fChannels; ++c)
    {
        for (long f = 0; f < frames; ++f)
            buffers[c][f] = loop->constant ? loop->value : FakeSample(sliceIndex, f, c);
    }
    return kREXError_NoError;
}

FAKE_EXPORT long REXStartPreview(REXHandle)
{
    return kREXError_PreviewNotRunning;
}

FAKE_EXPORT long REXStopPreview(REXHandle)
{
    return kREXError_PreviewNotRunning;
}

FAKE_EXPORT long REXRenderPreviewBatch(REXHandle, long, float**)
{
    return kREXError_PreviewNotRunning;
}

FAKE_EXPORT long REXSetPreviewTempo(REXHandle, long)
{
    return kREXError_BadPreviewTempo;
}

FAKE_EXPORT long FakeRenderCount(void)
{
    return g_renders;
}

FAKE_EXPORT long FakeOpenCount(void)
{
    return g_opens;
}

FAKE_EXPORT long FakeCloseCount(void)
{
    return g_closes;
}

FAKE_EXPORT long FakeLiveInstances(void)
{
    return long(g_loops.size());
}
