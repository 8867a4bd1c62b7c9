// Win32 half of CFileSystemStd: drives from the logical-drive mask, folders through the Find
// functions, names in UTF-8.
#include "CFileSystemStd.h"

#include "QorWide.h"

#include <string>
#include <vector>
#include <windows.h>

namespace
{

// "Removable (E:)", "<volume label> (C:)", " (D:)" for any other kind of drive.
std::string DisplayName(char letter)
{
    const wchar_t root[] = {(wchar_t)letter, L':', L'\\', 0};
    std::string name;
    switch (GetDriveTypeW(root))
    {
    case DRIVE_REMOVABLE:
        name = "Removable";
        break;
    case DRIVE_FIXED:
    {
        wchar_t label[MAX_PATH + 1] = {};
        if (GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
            name = QorNarrow(label);
        break;
    }
    default:
        break;
    }
    return name + " (" + letter + ":)";
}

} // namespace

// Drives C: to Z: in letter order; A: and B: are floppy drives that are not browsed.
void CFileSystemStd::OnGetDriveList()
{
    const DWORD mask = GetLogicalDrives();
    for (char letter = 'C'; letter <= 'Z'; letter++)
    {
        if (mask & (1u << (letter - 'A')))
            DriveListAdd(DisplayName(letter).c_str(), 0);
    }
}

// Folders are listed as sub-folders and everything else as files; hidden
// entries, "." and ".." are skipped.
bool CFileSystemStd::NativeListFolder(const char* path, std::vector<std::string>* files,
                                      std::vector<std::string>* folders)
{
    std::string pattern = path;
    if (pattern.empty())
        return false;
    if (pattern.back() != '\\' && pattern.back() != '/')
        pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(QorWiden(pattern.c_str()).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND; // an empty drive root
    do
    {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
            continue;
        std::string utf8 = QorNarrow(found.cFileName);
        if (utf8.empty())
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            folders->push_back(utf8);
        else
            files->push_back(utf8);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}
