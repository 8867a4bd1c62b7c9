// POSIX half of SageMaker: the library lives in the per-user support folder.
#include "SageMaker.h"

#include "QorDir.h"
#include "QorPath.h"

#include <cstring>
#include <malloc.h>
#include <unistd.h>

bool SageMaker::SetStartFolder()
{
    QorDir support;
    return support.SetPath(kPathSupport) && m_dir_dest.SetPath(support.GetPath());
}

bool SageMaker::RemoveFolder(const char* path)
{
    return QorRemoveFolder(path);
}

const char* SageMaker::FileName(const char* path)
{
    return QorLeafName(path);
}

void SageMaker::KeepBuffersInHeap()
{
    // Every loop allocates and frees buffers of about its file's size (the file's bytes, the
    // decoder's copy of its audio, the rendered slices). Served from the heap and kept there,
    // the next loop reuses the same pages instead of mapping, faulting in and zeroing new ones,
    // which cost a third of the conversion's time. Blocks beyond 64 MiB are still mapped.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}
