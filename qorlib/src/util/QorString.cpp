/*
 * Bounded copies into char arrays: QorStrCopyN, QorStrCopy and QorStrAppend cut the text and
 * return its full length, while the two Whole forms refuse and leave dst as it was. Appends find
 * the end of dst with strnlen limited to size, so they never read past the buffer.
 */
#include "QorString.h"

#include <cstring>

// Even with size 0, where nothing is written, the full length is returned. Example: size 4,
// "hello" gives dst "hel" and returns 5, which is >= 4.
size_t QorStrCopyN(char* dst, size_t size, const char* src, size_t n)
{
    size_t len = strnlen(src, n);
    if (size == 0)
        return len;
    size_t take = len < size - 1 ? len : size - 1;
    memmove(dst, src, take);
    dst[take] = 0;
    return len;
}

size_t QorStrCopy(char* dst, size_t size, const char* src)
{
    return QorStrCopyN(dst, size, src, strlen(src));
}

size_t QorStrAppend(char* dst, size_t size, const char* src)
{
    size_t used = strnlen(dst, size);
    // When dst holds no terminator within size, nothing is written.
    if (used == size)
        return used + strlen(src);
    return used + QorStrCopy(dst + used, size - used, src);
}

bool QorStrCopyWhole(char* dst, size_t size, const char* src)
{
    size_t len = strlen(src);
    // The terminator needs one byte, so size 4 takes at most three characters.
    if (len >= size)
        return false;
    memmove(dst, src, len + 1);
    return true;
}

bool QorStrAppendWhole(char* dst, size_t size, const char* src)
{
    size_t used = strnlen(dst, size);
    size_t len = strlen(src);
    if (used == size || len >= size - used)
        return false;
    memmove(dst + used, src, len + 1);
    return true;
}
