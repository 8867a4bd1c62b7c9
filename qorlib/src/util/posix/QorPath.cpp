// POSIX half of the path services: the system calls take the UTF-8 bytes as they are.
#include "QorPath.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char kQorPathDelim = '/';

bool QorPathExists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

bool QorIsFolder(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string QorProgramPath()
{
    char exe[4096];
    // readlink adds no terminator, and a result that fills the whole buffer may be cut short, so
    // it is refused rather than returned truncated.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
    if (n <= 0 || n >= (ssize_t)sizeof exe)
        return std::string();
    return std::string(exe, (size_t)n);
}

FILE* QorFileOpen(const char* path, const char* mode)
{
    return fopen(path, mode);
}

FILE* QorOpenRegularFile(const char* path, QorErr& error, uint64_t& size)
{
    // O_NONBLOCK stops open from blocking on a FIFO that has no writer; it is cleared again before
    // a regular file becomes a stream.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        error = QorLastError();
        return nullptr;
    }
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int flags = regular ? fcntl(fd, F_GETFL) : -1;
    FILE* file =
        flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!file)
    {
        // Any type other than a regular file reports kNotAFile; a regular file whose fcntl or
        // fdopen failed reports errno's reason.
        error = regular ? QorLastError() : QorErr::kNotAFile;
        close(fd);
        return nullptr;
    }
    // The stream now owns fd, and the size comes from the fstat that proved the file regular.
    error = QorErr::kNone;
    size = static_cast<uint64_t>(st.st_size);
    return file;
}

bool QorRenameReplacing(const char* oldname, const char* newname)
{
    return rename(oldname, newname) == 0;
}

bool QorRemoveFile(const char* path)
{
    return unlink(path) == 0;
}

bool QorMakeFolder(const char* path)
{
    return mkdir(path, 0777) == 0;
}

bool QorRemoveFolder(const char* path)
{
    return rmdir(path) == 0;
}

bool QorNameAllowed(const char* name)
{
    if (!name[0] || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return false;
    for (const char* c = name; *c; c++)
    {
        // Control bytes and the separator are refused; bytes of 0x80 and above pass, so UTF-8
        // names are allowed.
        if ((unsigned char)*c < 0x20 || *c == '/')
            return false;
    }
    return true;
}
