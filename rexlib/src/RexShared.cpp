// The library's C entry points: a table of instances behind 32-bit ids, one lock around it.
#include "rexshared.h"
#include "LoopInstance.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

// Callers pass these records' sizes, and the entry points compare them with sizeof, so the layouts
// must stay fixed.
static_assert(sizeof(REXInfo) == 36, "REXInfo is nine 32-bit fields");
static_assert(sizeof(REXSliceInfo) == 8, "REXSliceInfo is two 32-bit fields");
static_assert(sizeof(REXCreatorInfo) == 5 * REX_CREATOR_TEXT_SIZE, "five text fields");

namespace
{
// Shared by every entry point; every field is read or changed only with lock held.
struct Library
{
    std::mutex lock;
    // The number of Open calls not yet matched by Close; handles resolve only while it is above
    // zero.
    long openCount = 0;
    REXHandle lastId = 0;
    std::map<REXHandle, std::unique_ptr<LoopInstance>> instances;
};

Library& TheLibrary()
{
    // A function-local static, built on first call; C++ has exactly one thread construct it.
    static Library library;
    return library;
}

// The instance behind handle, or null; call with the lock held.
LoopInstance* Find(Library& lib, REXHandle handle)
{
    auto it = lib.instances.find(handle);
    return it == lib.instances.end() ? nullptr : it->second.get();
}

// Runs op on the instance behind handle with the lock held.
template <class Op> long WithInstance(REXHandle handle, Op op)
{
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    // The open check comes first, so after the last Close every handle gets kREXError_NotOpen
    // rather than kREXError_UnknownHandle.
    if (lib.openCount == 0)
        return kREXError_NotOpen;
    LoopInstance* instance = Find(lib, handle);
    if (!instance)
        return kREXError_UnknownHandle;
    // op runs with the lock held, so calls on all instances are serialized, and op must not call
    // an entry point that takes the lock, since std::mutex is not recursive.
    return op(*instance);
}

bool IsOpen()
{
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    return lib.openCount > 0;
}

long Progress(REXCreateCallback callback, void* userData, long percent)
{
    // A null callback means no reporting; any result other than kREXError_NoError stops the read.
    if (callback && callback(percent, userData) != kREXError_NoError)
        return kREXError_StoppedByCallback;
    return kREXError_NoError;
}

// Reads the whole file into a new instance, reporting progress; the caller's bytes are not
// needed afterwards.
long Build(const char* buffer, long size, REXCreateCallback callback, void* userData,
           std::unique_ptr<LoopInstance>& instance)
{
    // Progress is reported as 0 before parsing, 50 after Parse, and 100 once the instance exists.
    long rc = Progress(callback, userData, 0);
    if (rc != kREXError_NoError)
        return rc;
    LoopFile file;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(buffer);
    rc = file.Parse(data, size_t(size));
    if (rc == kREXError_NoError)
        rc = Progress(callback, userData, 50);
    // The checksum is checked while SDAT still points into the caller's buffer, before KeepAudio
    // clears the spans.
    if (rc == kREXError_NoError)
        rc = file.CheckSum();
    if (rc != kREXError_NoError)
        return rc;
    // The audio is copied before the instance takes the file, so the instance does not depend on
    // buffer.
    file.KeepAudio();
    // new may throw std::bad_alloc, which REXCreate turns into kREXError_OutOfMemory.
    instance.reset(new LoopInstance(std::move(file)));
    return Progress(callback, userData, 100);
}

// A free id: never 0, never one in use, and not soon one that was just deleted.
REXHandle NextId(Library& lib)
{
    // For example, if lastId is 5 and 6 is in use, 6 is skipped and 7 is returned. The counter
    // only moves forward, so a deleted id returns only when the counter comes round to it.
    do
        ++lib.lastId;
    while (lib.lastId == 0 || lib.instances.count(lib.lastId));
    return lib.lastId;
}
} // namespace

// Declared extern "C" (and exported) in rexshared.h.

long REXLibraryVersion(void)
{
    // The major version sits above bit 16 and the minor in the low 16 bits: 1.2 gives 0x10002.
    return (long(REX_LIBRARY_VERSION_MAJOR) << 16) | REX_LIBRARY_VERSION_MINOR;
}

long Open(void)
{
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    // Opens nest; each one needs its own Close.
    ++lib.openCount;
    return kREXError_NoError;
}

void Close(void)
{
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    // A Close with nothing open is ignored. The last Close destroys every instance, so all handles
    // stop working.
    if (lib.openCount > 0 && --lib.openCount == 0)
        lib.instances.clear();
}

long REXCreate(REXHandle* handle, const char* buffer, long size, REXCreateCallback callback,
               void* userData)
{
    // The handle is zeroed before the other checks, so every failure after this leaves it at 0.
    if (!handle)
        return kREXError_NullPointer;
    *handle = 0;
    if (!IsOpen())
        return kREXError_NotOpen;
    if (!buffer)
        return kREXError_NullPointer;
    if (size < 0)
        return kREXError_NegativeSize;
    // The file is read without the lock, so a callback may call the library.
    std::unique_ptr<LoopInstance> instance;
    long rc;
    try
    {
        // Build may throw std::bad_alloc from Parse, KeepAudio or new; the half-built instance is
        // freed with the unique_ptr.
        rc = Build(buffer, size, callback, userData, instance);
    }
    catch (const std::bad_alloc&)
    {
        return kREXError_OutOfMemory;
    }
    if (rc != kREXError_NoError)
        return rc;

    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    // Checked again because a Close may have run while the file was being read, for example from
    // the callback. The built instance is then freed on return.
    if (lib.openCount == 0)
        return kREXError_NotOpen;
    try
    {
        // If NextId or emplace throws, *handle stays 0 and the unique_ptr frees the instance.
        const REXHandle id = NextId(lib);
        lib.instances.emplace(id, std::move(instance));
        *handle = id;
    }
    catch (const std::bad_alloc&)
    {
        return kREXError_OutOfMemory;
    }
    return kREXError_NoError;
}

long REXDelete(REXHandle* handle)
{
    if (!handle)
        return kREXError_NullPointer;
    Library& lib = TheLibrary();
    std::lock_guard<std::mutex> guard(lib.lock);
    if (lib.openCount == 0)
        return kREXError_NotOpen;
    // erase returns the number of entries removed, 0 for an unknown id. Only on success is the
    // instance destroyed and *handle zeroed.
    if (!lib.instances.erase(*handle))
        return kREXError_UnknownHandle;
    *handle = 0;
    return kREXError_NoError;
}

long REXGetInfo(REXHandle handle, long infoSize, REXInfo* info)
{
    return WithInstance(handle,
                        [&](LoopInstance& instance)
                        {
                            if (!info)
                                return long(kREXError_NullPointer);
                            // The size must match exactly; neither a smaller nor a larger record
                            // is accepted.
                            if (infoSize != long(sizeof(REXInfo)))
                                return long(kREXError_WrongRecordSize);
                            *info = instance.File().Info();
                            return long(kREXError_NoError);
                        });
}

// This checks a whole file, checksum included, without building an instance or copying audio. The
// lock is held only inside IsOpen, not while parsing.
long REXGetInfoFromBuffer(long bufferSize, const char* buffer, long infoSize, REXInfo* info)
{
    if (!IsOpen())
        return kREXError_NotOpen;
    if (!buffer || !info)
        return kREXError_NullPointer;
    if (infoSize != long(sizeof(REXInfo)))
        return kREXError_WrongRecordSize;
    if (bufferSize < 0)
        return kREXError_NegativeSize;
    try
    {
        LoopFile file;
        long rc = file.Parse(reinterpret_cast<const uint8_t*>(buffer), size_t(bufferSize));
        if (rc == kREXError_NoError)
            rc = file.CheckSum();
        // info is written only when every check passes.
        if (rc == kREXError_NoError)
            *info = file.Info();
        return rc;
    }
    catch (const std::bad_alloc&)
    {
        return kREXError_OutOfMemory;
    }
}

long REXGetCreatorInfo(REXHandle handle, long infoSize, REXCreatorInfo* info)
{
    return WithInstance(handle,
                        [&](LoopInstance& instance)
                        {
                            if (!info)
                                return long(kREXError_NullPointer);
                            if (infoSize != long(sizeof(REXCreatorInfo)))
                                return long(kREXError_WrongRecordSize);
                            // Creator info exists only for files that have a META chunk.
                            if (!instance.File().HasCreator())
                                return long(kREXError_NoCreatorInfo);
                            *info = instance.File().Creator();
                            return long(kREXError_NoError);
                        });
}

long REXGetSliceInfo(REXHandle handle, long sliceIndex, long infoSize, REXSliceInfo* info)
{
    return WithInstance(handle,
                        [&](LoopInstance& instance)
                        {
                            if (!info)
                                return long(kREXError_NullPointer);
                            if (infoSize != long(sizeof(REXSliceInfo)))
                                return long(kREXError_WrongRecordSize);
                            const std::vector<LoopSlice>& slices = instance.File().Slices();
                            if (sliceIndex < 0 || size_t(sliceIndex) >= slices.size())
                                return long(kREXError_SliceIndexOutOfRange);
                            const LoopSlice& slice = slices[size_t(sliceIndex)];
                            // Only the position in ticks and the length in frames are reported;
                            // the slice's place in SDAT is not.
                            info->fPPQPos = int32_t(slice.position);
                            info->fSampleLength = int32_t(slice.frames);
                            return long(kREXError_NoError);
                        });
}

long REXSetOutputSampleRate(REXHandle handle, long rate)
{
    return WithInstance(handle,
                        [&](LoopInstance& instance) { return instance.SetOutputRate(rate); });
}

long REXRenderSlice(REXHandle handle, long sliceIndex, long frames, float** buffers)
{
    // frames must equal the slice's length, and buffers must have one buffer per channel.
    return WithInstance(handle, [&](LoopInstance& instance)
                        { return instance.RenderSlice(sliceIndex, frames, buffers); });
}

long REXStartPreview(REXHandle handle)
{
    return WithInstance(handle,
                        [](LoopInstance& instance)
                        {
                            // The preview always restarts from frame 0 of the loop.
                            instance.StartPreview();
                            return long(kREXError_NoError);
                        });
}

long REXStopPreview(REXHandle handle)
{
    return WithInstance(handle,
                        [](LoopInstance& instance)
                        {
                            instance.StopPreview();
                            return long(kREXError_NoError);
                        });
}

long REXSetPreviewTempo(REXHandle handle, long tempo)
{
    return WithInstance(handle,
                        [&](LoopInstance& instance) { return instance.SetPreviewTempo(tempo); });
}

long REXRenderPreviewBatch(REXHandle handle, long frames, float** buffers)
{
    // The preview must have been started first; each call advances its position by frames.
    return WithInstance(handle, [&](LoopInstance& instance)
                        { return instance.RenderPreview(frames, buffers); });
}
