// Win32 half of QevUtils: attribute queries and file times through the wide-character calls.
#include "QevUtils.h"

#include "QorPath.h"
#include "QorWide.h"

#include <cstring>
#include <windows.h>

namespace
{

// 100-nanosecond intervals from 1 January 1601 (FILETIME's origin) to 1 January 2001.
const unsigned long long kEpoch2001 = 126227808000000000ULL;
const unsigned long long kTicksPerDay = 864000000000ULL;

long DaysSince2001(const FILETIME& time)
{
    unsigned long long ticks = ((unsigned long long)time.dwHighDateTime << 32) | time.dwLowDateTime;
    if (ticks < kEpoch2001)
        return -(long)((kEpoch2001 - ticks) / kTicksPerDay);
    return (long)((ticks - kEpoch2001) / kTicksPerDay);
}

bool FileData(const char* path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    std::wstring wide = QorWiden(path);
    return !wide.empty() && GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data);
}

} // namespace

long QevFileSize(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !FileData(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (long)data.nFileSizeLow;
}

long QevFileCreateDay(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !FileData(path, data))
        return 0;
    return DaysSince2001(data.ftCreationTime);
}

long QevCurrentDay()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return DaysSince2001(now);
}

void QevFileShow(const char* path, bool bVisible)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !FileData(path, data))
        return;
    DWORD attributes = bVisible ? data.dwFileAttributes & ~(DWORD)FILE_ATTRIBUTE_HIDDEN
                                : data.dwFileAttributes | FILE_ATTRIBUTE_HIDDEN;
    SetFileAttributesW(QorWiden(path).c_str(), attributes);
}

bool QevFileCopy(const char* srce, const char* dest)
{
    if (!srce || !dest)
        return false;
    std::wstring from = QorWiden(srce);
    std::wstring to = QorWiden(dest);
    // A copy onto itself fails (the source is open for reading), so it cannot truncate it.
    return !from.empty() && !to.empty() && CopyFileW(from.c_str(), to.c_str(), FALSE);
}

bool QevSameFileName(const char* a, const char* b)
{
    const std::wstring wa = QorWiden(a);
    const std::wstring wb = QorWiden(b);
    if (wa.empty() || wb.empty())
        return strcmp(a, b) == 0;
    // As NTFS compares names: without case, by the ordinal upper-case table.
    return CompareStringOrdinal(wa.c_str(), -1, wb.c_str(), -1, TRUE) == CSTR_EQUAL;
}
