// Win32 half of QorFileLock: the lock file held open without sharing, so that no other process
// can open it meanwhile.
#include "QorFileLock.h"

#include "QorWide.h"

#include <windows.h>

QorFileLock::Result QorFileLock::NativeLock(const char* path)
{
    const std::wstring wide = QorWiden(path);
    if (wide.empty())
    {
        m_error = QorErr::kBadName;
        return kFailed;
    }
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        if (GetLastError() == ERROR_SHARING_VIOLATION)
            return kBusy;
        m_error = QorLastError();
        return kFailed;
    }
    m_handle = reinterpret_cast<intptr_t>(file);
    return kLocked;
}

void QorFileLock::NativeUnlock()
{
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
