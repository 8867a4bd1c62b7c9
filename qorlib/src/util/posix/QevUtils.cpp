#include "QevUtils.h"

#include "QorPath.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace
{

// Seconds from 1 January 1970 to 1 January 2001, the day count's origin.
const double kEpoch2001 = 978307200.0;

long DaysSince2001(long long seconds, long nanoseconds)
{
    double since = (double)seconds - kEpoch2001 + (double)nanoseconds * 1e-9;
    return (long)(since / 86400.0);
}

} // namespace

long QevFileSize(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return (long)st.st_size;
}

long QevFileCreateDay(const char* path)
{
    struct statx stx;
    if (!path || statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_MTIME, &stx) != 0)
        return 0;
    // Not every file system records a birth time; the last change of the contents is then
    // the nearest we have.
    const struct statx_timestamp& when =
        (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
    return DaysSince2001(when.tv_sec, when.tv_nsec);
}

long QevCurrentDay()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return DaysSince2001(now.tv_sec, now.tv_nsec);
}

// POSIX files carry no hidden flag (a leading dot is part of the name), so there is nothing
// to change.
void QevFileShow(const char*, bool) {}

bool QevFileCopy(const char* srce, const char* dest)
{
    if (!srce || !dest)
        return false;
    // Opening the destination truncates it: refuse a copy of a file onto itself.
    struct stat from, to;
    if (stat(srce, &from) != 0)
        return false;
    if (stat(dest, &to) == 0 && from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        return false;
    FILE* in = fopen(srce, "rb");
    if (!in)
        return false;
    FILE* out = fopen(dest, "wb");
    if (!out)
    {
        fclose(in);
        return false;
    }
    std::vector<char> block(131072);
    bool ok = true;
    size_t n;
    do
    {
        n = fread(block.data(), 1, block.size(), in);
        if (n > 0 && fwrite(block.data(), 1, n, out) != n)
            ok = false;
    } while (ok && n == block.size());
    if (ferror(in))
        ok = false;
    fclose(in);
    if (fclose(out) != 0)
        ok = false;
    return ok;
}

bool QevSameFileName(const char* a, const char* b)
{
    return strcmp(a, b) == 0;
}
