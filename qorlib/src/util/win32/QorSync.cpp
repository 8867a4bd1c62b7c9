// Win32 half of QorSync: FlushFileBuffers on each file. NTFS has no early write-back call, and a
// rename with MOVEFILE_WRITE_THROUGH commits the folder's entries itself.
#include "QorSync.h"

#include "QorPath.h"
#include "QorWide.h"

#include <io.h>
#include <windows.h>

namespace
{
bool FlushFile(const std::string& path)
{
    const std::wstring wide = QorWiden(path.c_str());
    if (wide.empty())
        return false;
    // Flushing needs a handle with write access; the share mode lets others keep theirs.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(file) != 0;
    return CloseHandle(file) != 0 && ok;
}
} // namespace

bool QorStartWriteBack(const char* path)
{
    return QorPathExists(path);
}

bool QorSyncFiles(const std::vector<std::string>& paths)
{
    bool ok = true;
    for (const std::string& path : paths)
        ok = FlushFile(path) && ok;
    return ok;
}

bool QorSyncFolders(const std::vector<std::string>& paths)
{
    bool ok = true;
    for (const std::string& path : paths)
        ok = QorIsFolder(path.c_str()) && ok;
    return ok;
}

bool QorSyncStream(FILE* file)
{
    if (!file || fflush(file) != 0)
        return false;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}
