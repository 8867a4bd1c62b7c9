/*
 * Binds the decoder library at run time. One process-wide Binding holds the module, a load count
 * and a pointer for each entry point. REXLoadDLL or REXLoadDLLFrom opens the module, then Attach
 * checks the version, binds every entry point and calls the library's Open; REXUnloadDLL counts
 * down and releases the library at zero. Each wrapper forwards to its bound pointer and returns
 * kREXImplError_DLLNotLoaded while that pointer is null.
 */
#include "RexLoader.h"
#include "RexModule.h"

#include "QevUtils.h"
#include "QorDir.h"

namespace
{
struct Binding
{
    RexModule module;
    // The count is 0 while nothing is loaded. Attach sets it to 1, and each further load call adds
    // one.
    int loads = 0;
    decltype(&::Open) open = nullptr;
    decltype(&::Close) close = nullptr;
    decltype(&::REXCreate) create = nullptr;
    decltype(&::REXDelete) destroy = nullptr;
    decltype(&::REXGetInfo) getInfo = nullptr;
    decltype(&::REXGetInfoFromBuffer) getInfoFromBuffer = nullptr;
    decltype(&::REXGetCreatorInfo) getCreatorInfo = nullptr;
    decltype(&::REXGetSliceInfo) getSliceInfo = nullptr;
    decltype(&::REXSetOutputSampleRate) setOutputSampleRate = nullptr;
    decltype(&::REXRenderSlice) renderSlice = nullptr;
    decltype(&::REXStartPreview) startPreview = nullptr;
    decltype(&::REXStopPreview) stopPreview = nullptr;
    decltype(&::REXRenderPreviewBatch) renderPreviewBatch = nullptr;
    decltype(&::REXSetPreviewTempo) setPreviewTempo = nullptr;
};

// Starts with every pointer null and the count at 0. Release restores this state.
Binding g_rex;

template <class Fn> bool Bind(const char* name, Fn& fn)
{
    // The exported address is taken to have the type that rexshared.h declares for that entry
    // point.
    fn = reinterpret_cast<Fn>(g_rex.module.Symbol(name));
    return fn != nullptr;
}

bool BindAll()
{
    // Binding stops at the first name that is not exported. Pointers bound before it stay set
    // until Release clears them.
    return Bind("Open", g_rex.open) && Bind("Close", g_rex.close) &&
           Bind("REXCreate", g_rex.create) && Bind("REXDelete", g_rex.destroy) &&
           Bind("REXGetInfo", g_rex.getInfo) &&
           Bind("REXGetInfoFromBuffer", g_rex.getInfoFromBuffer) &&
           Bind("REXGetCreatorInfo", g_rex.getCreatorInfo) &&
           Bind("REXGetSliceInfo", g_rex.getSliceInfo) &&
           Bind("REXSetOutputSampleRate", g_rex.setOutputSampleRate) &&
           Bind("REXRenderSlice", g_rex.renderSlice) &&
           Bind("REXStartPreview", g_rex.startPreview) &&
           Bind("REXStopPreview", g_rex.stopPreview) &&
           Bind("REXRenderPreviewBatch", g_rex.renderPreviewBatch) &&
           Bind("REXSetPreviewTempo", g_rex.setPreviewTempo);
}

void Release()
{
    // The module is closed first. The assignment then nulls every pointer, so every wrapper
    // reports the library as not loaded.
    g_rex.module.Close();
    g_rex = Binding();
}

// Checks and binds the library just opened; releases it when it is not usable.
long Attach()
{
    long (*version)() = nullptr;
    long rc = kREXError_NoError;
    if (!Bind("REXLibraryVersion", version))
        rc = kREXLoadError_NoVersion;
    else if ((version() >> 16) != REX_LIBRARY_VERSION_MAJOR)
        rc = kREXLoadError_WrongVersion;
    else if (!BindAll())
        rc = kREXLoadError_EntryMissing;
    else if (g_rex.open() != kREXError_NoError)
        rc = kREXLoadError_OpenFailed;
    if (rc != kREXError_NoError)
    {
        // On any failure the module is released again and the library's Close is not called.
        // Nothing stays loaded and the count stays 0.
        Release();
        return rc;
    }
    g_rex.loads = 1;
    return kREXError_NoError;
}
} // namespace

long REXLoadDLLFrom(const char* path)
{
    // A second load only counts up and still returns kREXImplError_DLLAlreadyLoaded. Each such
    // call needs its own REXUnloadDLL.
    if (g_rex.loads > 0)
    {
        ++g_rex.loads;
        return kREXImplError_DLLAlreadyLoaded;
    }
    // Checking first that the file exists lets a missing file report NotFound rather than
    // NotLoadable.
    if (!QevFileExist(path))
        return kREXLoadError_NotFound;
    if (!g_rex.module.Open(path))
        return kREXLoadError_NotLoadable;
    return Attach();
}

long REXLoadDLL()
{
    if (g_rex.loads > 0)
    {
        ++g_rex.loads;
        return kREXImplError_DLLAlreadyLoaded;
    }
    QorDir dir;
    // A folder that cannot be set and a file path that cannot be built both give NoProgramFolder.
    if (!dir.SetPath(kPathLocal))
        return kREXLoadError_NoProgramFolder;
    const char* beside = dir.MakeFilePath(RexModule::FileName(), nullptr);
    if (!beside)
        return kREXLoadError_NoProgramFolder;
    // A library beside the program takes precedence and is loaded by its full path. A failure
    // there is returned, and no system search follows.
    if (QevFileExist(beside))
        return REXLoadDLLFrom(beside);
    // The bare file name leaves the choice to the system's library search, and any failure here
    // reads as NotFound.
    if (!g_rex.module.Open(RexModule::FileName()))
        return kREXLoadError_NotFound;
    return Attach();
}

void REXUnloadDLL()
{
    // Nothing happens without a load. Otherwise the count goes down, and only the last unload
    // reaches the library's Close.
    if (g_rex.loads == 0 || --g_rex.loads > 0)
        return;
    // Close is bound here because Attach sets the count only after BindAll succeeded.
    g_rex.close();
    Release();
}

long REXCreate(REXHandle* handle, const char* buffer, long size, REXCreateCallback callback,
               void* userData)
{
    // The pointer is null until Attach binds it, and null again after Release. The other wrappers
    // follow the same pattern.
    if (!g_rex.create)
        return kREXImplError_DLLNotLoaded;
    return g_rex.create(handle, buffer, size, callback, userData);
}

long REXDelete(REXHandle* handle)
{
    if (!g_rex.destroy)
        return kREXImplError_DLLNotLoaded;
    return g_rex.destroy(handle);
}

long REXGetInfo(REXHandle handle, long infoSize, REXInfo* info)
{
    if (!g_rex.getInfo)
        return kREXImplError_DLLNotLoaded;
    return g_rex.getInfo(handle, infoSize, info);
}

long REXGetInfoFromBuffer(long bufferSize, const char* buffer, long infoSize, REXInfo* info)
{
    if (!g_rex.getInfoFromBuffer)
        return kREXImplError_DLLNotLoaded;
    return g_rex.getInfoFromBuffer(bufferSize, buffer, infoSize, info);
}

long REXGetCreatorInfo(REXHandle handle, long infoSize, REXCreatorInfo* info)
{
    if (!g_rex.getCreatorInfo)
        return kREXImplError_DLLNotLoaded;
    return g_rex.getCreatorInfo(handle, infoSize, info);
}

long REXGetSliceInfo(REXHandle handle, long sliceIndex, long infoSize, REXSliceInfo* info)
{
    if (!g_rex.getSliceInfo)
        return kREXImplError_DLLNotLoaded;
    return g_rex.getSliceInfo(handle, sliceIndex, infoSize, info);
}

long REXSetOutputSampleRate(REXHandle handle, long rate)
{
    if (!g_rex.setOutputSampleRate)
        return kREXImplError_DLLNotLoaded;
    return g_rex.setOutputSampleRate(handle, rate);
}

long REXRenderSlice(REXHandle handle, long sliceIndex, long frames, float** buffers)
{
    if (!g_rex.renderSlice)
        return kREXImplError_DLLNotLoaded;
    return g_rex.renderSlice(handle, sliceIndex, frames, buffers);
}

long REXStartPreview(REXHandle handle)
{
    if (!g_rex.startPreview)
        return kREXImplError_DLLNotLoaded;
    return g_rex.startPreview(handle);
}

long REXStopPreview(REXHandle handle)
{
    if (!g_rex.stopPreview)
        return kREXImplError_DLLNotLoaded;
    return g_rex.stopPreview(handle);
}

long REXRenderPreviewBatch(REXHandle handle, long frames, float** buffers)
{
    if (!g_rex.renderPreviewBatch)
        return kREXImplError_DLLNotLoaded;
    return g_rex.renderPreviewBatch(handle, frames, buffers);
}

long REXSetPreviewTempo(REXHandle handle, long tempo)
{
    if (!g_rex.setPreviewTempo)
        return kREXImplError_DLLNotLoaded;
    return g_rex.setPreviewTempo(handle, tempo);
}
