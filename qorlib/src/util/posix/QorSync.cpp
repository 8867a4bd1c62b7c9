// POSIX half of QorSync: fsync, and Linux's sync_file_range to start the write-back early.
#include "QorSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Runs sync on the file opened with flags; whether both succeeded.
template <class F> bool WithFile(const char* path, int flags, F sync)
{
    const int fd = open(path, flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = sync(fd);
    return close(fd) == 0 && ok;
}
} // namespace

bool QorStartWriteBack(const char* path)
{
    return WithFile(path, O_RDONLY,
                    [](int fd) { return sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0; });
}

bool QorSyncFile(const char* path)
{
    // fsync works on a descriptor opened for reading: it syncs the file, not the descriptor.
    return WithFile(path, O_RDONLY, [](int fd) { return fsync(fd) == 0; });
}

bool QorSyncStream(FILE* file)
{
    return file && fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool QorSyncFolder(const char* path)
{
    return WithFile(path, O_RDONLY | O_DIRECTORY, [](int fd) { return fsync(fd) == 0; });
}
