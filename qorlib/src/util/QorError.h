#pragma once
#include <system_error>

// Why a file operation failed, in the platform's neutral terms, so that a failure can carry its
// reason up to the one place that reports it.
enum class QorErr
{
    kNone,
    kNotFound,     // the file or folder does not exist
    kNoPermission, // access refused, or a read-only file system
    kDiskFull,     // no space, quota or file size limit reached
    kPathTooLong,  // the path does not fit the system's or the program's buffers
    kNoMemory,
    kBadName,   // a name the file system cannot hold, or one that would leave its folder
    kNotAFile,  // a folder, device or pipe where a regular file is needed
    kTooLarge,  // a file of 2 GiB or more
    kInTheWay,  // a file stands where a folder is needed
    kOther      // any other input or output error
};

// The reason of the system call that failed last on this thread (platform half).
QorErr QorLastError();
// The reason an error code of the standard library (or of the system) stands for.
QorErr QorErrFromCode(const std::error_code& code);
// A short lower-case text: "disk full", "no permission", ...
const char* QorErrText(QorErr err);
