// Win32 half of QorError: the reason is the last Win32 error (which the C runtime's file calls
// set as well), else the C runtime's errno.
#include "QorError.h"

#include <cerrno>
#include <windows.h>

QorErr QorLastError()
{
    switch (GetLastError())
    {
    case ERROR_SUCCESS:
        break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return QorErr::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return QorErr::kNoPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return QorErr::kDiskFull;
    case ERROR_FILENAME_EXCED_RANGE:
        return QorErr::kPathTooLong;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return QorErr::kNoMemory;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return QorErr::kBadName;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return QorErr::kInTheWay;
    default:
        return QorErr::kOther;
    }
    return QorErrFromCode(std::error_code(errno, std::generic_category()));
}
