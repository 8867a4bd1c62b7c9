#include "CFileSystem.h"

const char CFileSystem::kSeparator = '/';

// POSIX hosts keep type entries (as the Mac OS X build does), although their files all come
// with type code 0, so only extension entries select files here.
void CFileSystem::RegisterFileType(long fType, long kFormat)
{
    AddFilter("", fType, kFormat);
}
