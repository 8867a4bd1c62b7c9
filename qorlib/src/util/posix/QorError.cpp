// POSIX half of QorError: the reason is errno's.
#include "QorError.h"

#include <cerrno>

QorErr QorLastError()
{
    // A quota has no portable error condition of its own.
    if (errno == EDQUOT)
        return QorErr::kDiskFull;
    return QorErrFromCode(std::error_code(errno, std::generic_category()));
}
