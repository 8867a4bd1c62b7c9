#pragma once

// Free functions acting on a file given by its NUL-terminated path.

// Whether a file or folder exists at path; paths shorter than 2 characters give false.
bool QevFileExist(const char* path);
// The same test as QevFileExist: a file counts too.
bool QevDirExist(const char* path);
// Length of a regular file in bytes; 0 on failure or for anything but a regular file.
long QevFileSize(const char* path);
// Whole days since 1 January 2001 (UTC) of the file's creation; 0 on failure.
long QevFileCreateDay(const char* path);
// Whole days since 1 January 2001 (UTC) now.
long QevCurrentDay();
// Exclusive-or of the first count whole 32-bit words of the file, in host byte order; 0 when
// the file cannot be opened.
long QevFileChecksum(const char* path, int count);
bool QevFileDelete(const char* path);
// Moving is not supported: always false.
bool QevFileMove(const char* srce, const char* dest);
bool QevFileRename(const char* oldname, const char* newname);
// Hides or shows a file where the platform has such a flag.
void QevFileShow(const char* path, bool bVisible);
// Copies srce to dest (created or truncated); false when either cannot be opened or any read,
// write or close fails.
bool QevFileCopy(const char* srce, const char* dest);
// Whether two names of files in one folder name the same file, compared as the platform's file
// systems compare names.
bool QevSameFileName(const char* a, const char* b);
