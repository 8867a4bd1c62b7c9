// A stand-in decoder library for the loader's tests, built in variants: another major version,
// no version entry, an entry point missing, an Open() that fails. Every entry point answers with
// a code of its own, so a test sees which one a binding reached; Open() and Close() append a
// line to the file named by REXSTUB_LOG.
#include "rexshared.h"

#include <cstdio>
#include <cstdlib>

#ifndef REXSTUB_MAJOR
#define REXSTUB_MAJOR 1
#endif
#ifndef REXSTUB_OPEN_RESULT
#define REXSTUB_OPEN_RESULT kREXError_NoError
#endif

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
void Log(const char* line)
{
    const char* path = getenv("REXSTUB_LOG");
    if (!path || !path[0])
        return;
    if (FILE* f = fopen(path, "a"))
    {
        fprintf(f, "%s\n", line);
        fclose(f);
    }
}
} // namespace

#ifndef REXSTUB_WITHOUT_VERSION
STUB_EXPORT long REXLibraryVersion(void)
{
    return (long(REXSTUB_MAJOR) << 16) | 3;
}
#endif

STUB_EXPORT long Open(void)
{
    Log("open");
    return REXSTUB_OPEN_RESULT;
}

STUB_EXPORT void Close(void)
{
    Log("close");
}

STUB_EXPORT long REXCreate(REXHandle*, const char*, long, REXCreateCallback, void*)
{
    return 51;
}
STUB_EXPORT long REXDelete(REXHandle*)
{
    return 52;
}
STUB_EXPORT long REXGetInfo(REXHandle, long, REXInfo*)
{
    return 53;
}
STUB_EXPORT long REXGetInfoFromBuffer(long, const char*, long, REXInfo*)
{
    return 54;
}
STUB_EXPORT long REXGetCreatorInfo(REXHandle, long, REXCreatorInfo*)
{
    return 55;
}
STUB_EXPORT long REXGetSliceInfo(REXHandle, long, long, REXSliceInfo*)
{
    return 56;
}
STUB_EXPORT long REXSetOutputSampleRate(REXHandle, long)
{
    return 57;
}
STUB_EXPORT long REXRenderSlice(REXHandle, long, long, float**)
{
    return 58;
}
STUB_EXPORT long REXStartPreview(REXHandle)
{
    return 59;
}
STUB_EXPORT long REXStopPreview(REXHandle)
{
    return 60;
}
STUB_EXPORT long REXRenderPreviewBatch(REXHandle, long, float**)
{
    return 61;
}
#ifndef REXSTUB_WITHOUT_TEMPO
STUB_EXPORT long REXSetPreviewTempo(REXHandle, long)
{
    return 62;
}
#endif
