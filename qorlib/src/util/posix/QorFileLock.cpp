// POSIX half of QorFileLock: flock on a file that stays open while the lock is held.
#include "QorFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QorFileLock::Result QorFileLock::NativeLock(const char* path)
{
    const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        m_error = QorLastError();
        return kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const bool busy = errno == EWOULDBLOCK;
        m_error = busy ? QorErr::kNone : QorLastError();
        close(fd);
        return busy ? kBusy : kFailed;
    }
    m_handle = fd;
    return kLocked;
}

void QorFileLock::NativeUnlock()
{
    close(static_cast<int>(m_handle));
}
