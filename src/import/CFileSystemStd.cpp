#include "CFileSystemStd.h"

CFileSystemStd::CFileSystemStd()
{
    SetStandard(true);
}
