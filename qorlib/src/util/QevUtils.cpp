#include "QevUtils.h"

#include "QorPath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

long QevFileChecksum(const char* path, int count)
{
    FILE* file = path ? QorFileOpen(path, "rb") : nullptr;
    if (!file)
        return 0;
    uint32_t sum = 0;
    uint32_t words[1024];
    long left = count > 0 ? count : 0;
    while (left > 0)
    {
        size_t want = left < 1024 ? (size_t)left : 1024;
        size_t bytes = fread(words, 1, want * 4, file);
        // Only whole words count; a trailing part is ignored.
        for (size_t i = 0; i < bytes / 4; i++)
            sum ^= words[i];
        if (bytes < want * 4)
            break;
        left -= (long)want;
    }
    fclose(file);
    return (long)sum;
}

// Files and folders both count, on every build: the converter asks it of folders.
bool QevFileExist(const char* path)
{
    return path && strlen(path) >= 2 && QorPathExists(path);
}

bool QevDirExist(const char* path)
{
    return QevFileExist(path);
}

bool QevFileDelete(const char* path)
{
    return path && QorRemoveFile(path);
}

bool QevFileMove(const char*, const char*)
{
    return false;
}

bool QevFileRename(const char* oldname, const char* newname)
{
    return oldname && newname && QorRenameReplacing(oldname, newname);
}
