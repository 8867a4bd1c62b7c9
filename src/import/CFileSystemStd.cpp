/*
 * Fills the base lists from a host folder: files first, then sub-folders, each sorted by byte
 * value, so "B" comes before "a".
 */
#include "CFileSystemStd.h"

#include <algorithm>

CFileSystemStd::CFileSystemStd()
{
    SetStandard(true);
}

bool CFileSystemStd::OnOpenFolder(const char* path)
{
    std::vector<std::string> files;
    std::vector<std::string> folders;
    if (!NativeListFolder(path, &files, &folders))
        return false;
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // Files carry type code 0, so only extension filters can accept them.
    for (const std::string& name : files)
        FileListAdd(name.c_str(), 0);
    for (const std::string& name : folders)
        FolderListAdd(name.c_str(), true);
    return true;
}
