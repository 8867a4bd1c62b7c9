// POSIX half of CDir: a symbolic link plays the part of the alias.
#include "CDir.h"

#include "QorPath.h"
#include "QorString.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

char CDir::PathDelim(const char*)
{
    return '/';
}

bool CDir::FolderExists(const char* path)
{
    return QorIsFolder(path);
}

bool CDir::MakeFolder(const char* path)
{
    return QorMakeFolder(path);
}

bool CDir::IsAlias(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

bool CDir::AliasTarget(const char* path, char* target, size_t size)
{
    char resolved[PATH_MAX];
    if (!realpath(path, resolved) || !FolderExists(resolved))
        return false;
    // Keep room for the delimiter that the cursor appends.
    return QorStrCopyWhole(target, size - 1, resolved);
}
