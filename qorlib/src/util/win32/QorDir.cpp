// Win32 half of QorDir: backslash paths, special folders from the shell.
#include "QorDir.h"

#include "QorPath.h"
#include "QorWide.h"

#include <shlobj.h>
#include <windows.h>

void QorDir::PathSyntax(const std::string&)
{
    m_delim = '\\';
}

// An attribute query rather than a change of the process's current directory: the same answer
// (a folder) without a process-wide side effect.
bool QorDir::NativeExists(const char* path)
{
    return QorIsFolder(path);
}

bool QorDir::NativeMakeFolder(const char* path)
{
    return QorMakeFolder(path) || QorIsFolder(path);
}

namespace
{

// A shell folder by its CSIDL, in UTF-8; empty when the shell does not know it.
std::string ShellFolder(int csidl)
{
    wchar_t path[MAX_PATH];
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE))
        return std::string();
    return QorNarrow(path);
}

} // namespace

bool QorDir::SetPath(XPATH kPath)
{
    std::string path;
    switch (kPath)
    {
    case kPathLocal:
        path = QorProgramPath();
        path = path.substr(0, path.rfind('\\') + 1);
        break;
    case kPathSupport:
        path = ShellFolder(CSIDL_COMMON_APPDATA);
        break;
    case kPathDesktop:
        path = ShellFolder(CSIDL_DESKTOPDIRECTORY);
        break;
    default:
        return true;
    }
    return !path.empty() && Commit(path);
}

int64_t QorDir::FreeSpace()
{
    ULARGE_INTEGER available;
    std::wstring wide = QorWiden(m_path);
    if (!GetDiskFreeSpaceExW(wide.empty() ? nullptr : wide.c_str(), &available, nullptr, nullptr))
        return 0;
    return (int64_t)available.QuadPart;
}
