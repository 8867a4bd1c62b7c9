// Win32 half of SageMaker: the library lives in the Program Files folder that the registry names.
#include "SageMaker.h"

#include "QorPath.h"
#include "QorWide.h"

#include <windows.h>

bool SageMaker::SetStartFolder()
{
    if (!m_dir_dest.SetPath("C:\\Program Files\\"))
        return false;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return true;
    wchar_t value[MAX_PATH + 1] = {};
    DWORD type = 0;
    DWORD bytes = sizeof value - sizeof value[0]; // the terminator stays
    if (RegQueryValueExW(key, L"ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value),
                         &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && value[0])
    {
        // A value that does not fit leaves the default.
        m_dir_dest.SetPath(QorNarrow(value).c_str());
    }
    RegCloseKey(key);
    return true;
}

bool SageMaker::RemoveFolder(const char* path)
{
    return QorRemoveFolder(path);
}

const char* SageMaker::FileName(const char* path)
{
    return QorLeafName(path);
}

// The Windows heap keeps freed blocks for the next loop by itself.
void SageMaker::KeepBuffersInHeap() {}
