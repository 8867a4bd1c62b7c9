// Win32 half of CFileSystem: the host has no file type codes, so type entries are not kept.
#include "CFileSystem.h"

const char CFileSystem::kSeparator = '\\';

void CFileSystem::RegisterFileType(long, long) {}
