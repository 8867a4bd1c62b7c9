// POSIX half of QorSync: Linux's sync_file_range to start the write-back early, syncfs once per
// file system for a batch, fsync for one open file.
#include "QorSync.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Syncs each file system that holds one of paths, once; false, with errno, at the first path
// that cannot be opened or file system that cannot be synced.
bool SyncFileSystems(const std::vector<std::string>& paths)
{
    std::vector<dev_t> synced;
    for (const std::string& path : paths)
    {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        bool ok = fstat(fd, &st) == 0;
        if (ok && std::find(synced.begin(), synced.end(), st.st_dev) == synced.end())
        {
            ok = syncfs(fd) == 0;
            synced.push_back(st.st_dev);
        }
        // The failure's errno is the caller's reason, not close's.
        const int err = errno;
        close(fd);
        errno = err;
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

bool QorStartWriteBack(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
    return close(fd) == 0 && ok;
}

bool QorSyncFiles(const std::vector<std::string>& paths)
{
    return SyncFileSystems(paths);
}

bool QorSyncFolders(const std::vector<std::string>& paths)
{
    return SyncFileSystems(paths);
}

bool QorSyncStream(FILE* file)
{
    return file && fflush(file) == 0 && fsync(fileno(file)) == 0;
}
