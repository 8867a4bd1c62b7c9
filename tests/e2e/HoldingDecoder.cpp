// A decoder library for the installer's end-to-end tests: every entry point forwards to the real
// decoder library, except that a loop file whose bytes begin with "HOLD" holds the calling
// thread in REXCreate. While it holds, the file "held" exists in this library's folder; the
// test removes it to let the call go on (the real decoder then refuses the file). That keeps
// the installer's worker inside one loop for as long as the test needs. Where the real library
// is and how the thread waits are the platform halves' (tests/<os>/HoldingDecoder.cpp).
#include "HoldingDecoder.h"
#include "rexshared.h"

#include <cstring>

namespace
{
// Null when the real library is missing: the loader then refuses this one, whose other entry
// points are never called.
template <class F> F Entry(const char* name)
{
    return reinterpret_cast<F>(RealEntry(name));
}
} // namespace

extern "C"
{
    REXSHARED_API long REXLibraryVersion(void)
    {
        auto version = Entry<long (*)()>("REXLibraryVersion");
        return version ? version() : 0;
    }

    REXSHARED_API long Open(void)
    {
        auto open = Entry<long (*)()>("Open");
        return open ? open() : 0;
    }

    REXSHARED_API void Close(void)
    {
        Entry<void (*)()>("Close")();
    }

    REXSHARED_API long REXCreate(REXHandle* handle, const char* buffer, long size,
                                 REXCreateCallback callback, void* userData)
    {
        if (buffer && size >= 4 && memcmp(buffer, "HOLD", 4) == 0)
            HoldWhileMarked();
        return Entry<long (*)(REXHandle*, const char*, long, REXCreateCallback, void*)>(
            "REXCreate")(handle, buffer, size, callback, userData);
    }

    REXSHARED_API long REXDelete(REXHandle* handle)
    {
        return Entry<long (*)(REXHandle*)>("REXDelete")(handle);
    }

    REXSHARED_API long REXGetInfo(REXHandle handle, long infoSize, REXInfo* info)
    {
        return Entry<long (*)(REXHandle, long, REXInfo*)>("REXGetInfo")(handle, infoSize, info);
    }

    REXSHARED_API long REXGetInfoFromBuffer(long bufferSize, const char* buffer, long infoSize,
                                            REXInfo* info)
    {
        return Entry<long (*)(long, const char*, long, REXInfo*)>("REXGetInfoFromBuffer")(
            bufferSize, buffer, infoSize, info);
    }

    REXSHARED_API long REXGetCreatorInfo(REXHandle handle, long infoSize, REXCreatorInfo* info)
    {
        return Entry<long (*)(REXHandle, long, REXCreatorInfo*)>("REXGetCreatorInfo")(
            handle, infoSize, info);
    }

    REXSHARED_API long REXGetSliceInfo(REXHandle handle, long sliceIndex, long infoSize,
                                       REXSliceInfo* info)
    {
        return Entry<long (*)(REXHandle, long, long, REXSliceInfo*)>("REXGetSliceInfo")(
            handle, sliceIndex, infoSize, info);
    }

    REXSHARED_API long REXSetOutputSampleRate(REXHandle handle, long rate)
    {
        return Entry<long (*)(REXHandle, long)>("REXSetOutputSampleRate")(handle, rate);
    }

    REXSHARED_API long REXRenderSlice(REXHandle handle, long sliceIndex, long frames,
                                      float** buffers)
    {
        return Entry<long (*)(REXHandle, long, long, float**)>("REXRenderSlice")(handle, sliceIndex,
                                                                                 frames, buffers);
    }

    REXSHARED_API long REXStartPreview(REXHandle handle)
    {
        return Entry<long (*)(REXHandle)>("REXStartPreview")(handle);
    }

    REXSHARED_API long REXStopPreview(REXHandle handle)
    {
        return Entry<long (*)(REXHandle)>("REXStopPreview")(handle);
    }

    REXSHARED_API long REXSetPreviewTempo(REXHandle handle, long tempo)
    {
        return Entry<long (*)(REXHandle, long)>("REXSetPreviewTempo")(handle, tempo);
    }

    REXSHARED_API long REXRenderPreviewBatch(REXHandle handle, long frames, float** buffers)
    {
        return Entry<long (*)(REXHandle, long, float**)>("REXRenderPreviewBatch")(handle, frames,
                                                                                  buffers);
    }
}
