// Win32 half of the path services: UTF-16 at every call (the wide-character forms).
#include "QorPath.h"

#include "QorWide.h"

#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <windows.h>

const char kQorPathDelim = '\\';

namespace
{

DWORD Attributes(const char* path)
{
    std::wstring wide = QorWiden(path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

} // namespace

bool QorPathExists(const char* path)
{
    return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool QorIsFolder(const char* path)
{
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string QorProgramPath()
{
    std::wstring exe(MAX_PATH, L'\0');
    for (;;)
    {
        DWORD n = GetModuleFileNameW(nullptr, &exe[0], (DWORD)exe.size());
        if (n == 0)
            return std::string();
        if (n < exe.size())
        {
            exe.resize(n);
            return QorNarrow(exe.c_str());
        }
        // Cut to fit: ask again with more room (long paths).
        if (exe.size() >= 32768)
            return std::string();
        exe.resize(exe.size() * 2);
    }
}

FILE* QorFileOpen(const char* path, const char* mode)
{
    std::wstring wide = QorWiden(path);
    std::wstring wideMode = QorWiden(mode);
    return wide.empty() || wideMode.empty() ? nullptr : _wfopen(wide.c_str(), wideMode.c_str());
}

FILE* QorOpenRegularFile(const char* path, QorErr& error, uint64_t& size)
{
    // A folder does not open as a file here, and Windows has no pipe in the file system's
    // folders, so the type test can come first.
    if (QorIsFolder(path))
    {
        error = QorErr::kNotAFile;
        return nullptr;
    }
    FILE* file = QorFileOpen(path, "rb");
    if (!file)
    {
        error = QorLastError();
        return nullptr;
    }
    // A device name ("NUL", "CON") opens, but is no file.
    struct _stat64 st;
    if (_fstat64(_fileno(file), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
    {
        fclose(file);
        error = QorErr::kNotAFile;
        return nullptr;
    }
    error = QorErr::kNone;
    size = static_cast<uint64_t>(st.st_size);
    return file;
}

bool QorRenameReplacing(const char* oldname, const char* newname)
{
    std::wstring from = QorWiden(oldname);
    std::wstring to = QorWiden(newname);
    return !from.empty() && !to.empty() &&
           MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool QorRemoveFile(const char* path)
{
    std::wstring wide = QorWiden(path);
    return !wide.empty() && DeleteFileW(wide.c_str());
}

bool QorMakeFolder(const char* path)
{
    std::wstring wide = QorWiden(path);
    return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr);
}

bool QorRemoveFolder(const char* path)
{
    std::wstring wide = QorWiden(path);
    return !wide.empty() && RemoveDirectoryW(wide.c_str());
}

namespace
{

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 name devices in every folder, also when an
// extension follows ("NUL.txt").
bool IsDeviceName(const std::string& name)
{
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    for (char& c : base)
        c = (char)toupper((unsigned char)c);
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

} // namespace

bool QorNameAllowed(const char* name)
{
    const std::string text = name;
    if (text.empty() || text == "." || text == "..")
        return false;
    for (char c : text)
    {
        if ((unsigned char)c < 0x20 || strchr("/\\:*?\"<>|", c))
            return false;
    }
    // Windows drops a trailing dot or blank, which would name another file.
    if (text.back() == '.' || text.back() == ' ')
        return false;
    return !IsDeviceName(text);
}
