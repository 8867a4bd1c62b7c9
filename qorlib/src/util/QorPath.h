#pragma once
#include "QorError.h"

#include <cstdint>
#include <cstdio>
#include <string>

// One implementation of each operating-system service on paths, shared by every class that
// needs it. Paths are UTF-8 on every platform; the platform half converts them at the system
// call. Results only: nothing is reported in words.

// The path delimiter of the platform ('/' or '\').
extern const char kQorPathDelim;

// Whether path names an existing file or folder (links followed).
bool QorPathExists(const char* path);
// Whether path names an existing folder (links followed).
bool QorIsFolder(const char* path);
// The full path of the running program's file; empty when the system does not tell.
std::string QorProgramPath();
// The name after the last delimiter of path (path itself when it has none).
const char* QorLeafName(const char* path);
// The folder part of path: up to and including its last delimiter (empty when it has none).
std::string QorFolderOf(const std::string& path);

// fopen with a UTF-8 path; the mode's "b" or "t" keeps its meaning on every platform.
[[nodiscard]] FILE* QorFileOpen(const char* path, const char* mode);
// Opens path for reading in binary mode when it is a regular file. The type is tested on the
// open file, so nothing swapped in between can take its place, and opening never waits (a pipe
// is refused, not waited on). Its size in size; null with the reason in error otherwise.
[[nodiscard]] FILE* QorOpenRegularFile(const char* path, QorErr& error, uint64_t& size);
// Reads the whole file at path into bytes; false (bytes empty) when it cannot be read.
[[nodiscard]] bool QorReadFile(const char* path, std::string& bytes);
// Renames oldname to newname, replacing a file that has that name, as one step where the
// system allows it.
[[nodiscard]] bool QorRenameReplacing(const char* oldname, const char* newname);
// Deletes a file (never a folder).
[[nodiscard]] bool QorRemoveFile(const char* path);
// Creates one folder; its parent must exist. False when it exists already or cannot be made.
[[nodiscard]] bool QorMakeFolder(const char* path);
// Removes an empty folder.
[[nodiscard]] bool QorRemoveFolder(const char* path);

// Whether name can be one level of a path on this platform, as it is, without being cut or
// changed: not empty, "." or "..", no delimiter or control character, and on Windows none of
// the other characters and device names that Windows refuses.
bool QorNameAllowed(const char* name);
