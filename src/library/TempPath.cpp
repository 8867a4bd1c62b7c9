/*
 * Appends kTempSuffix to a path, refusing rather than cutting a result that, with its terminator,
 * exceeds size.
 */
#include "TempPath.h"

#include "QorString.h"

#include <cstring>

const char kTempSuffix[] = ".quenzar-tmp";

bool MakeTempPath(const char* path, char* temp, size_t size)
{
    if (strlen(path) + strlen(kTempSuffix) >= size)
        return false;
    return QorStrCopyWhole(temp, size, path) && QorStrAppendWhole(temp, size, kTempSuffix);
}
