#pragma once
#include <cstdio>

// Bringing what was written to the disk itself, not only to the system's cache, so that a power
// cut cannot take it back. Paths are UTF-8; the platform half makes the system calls.

// Starts writing the file's changed bytes to the disk without waiting for them, where the system
// allows it, so that a later QorSyncFile finds little left to do. False when the file cannot be
// opened.
bool QorStartWriteBack(const char* path);
// Returns once the file's bytes and size are on the disk; false when they may not be.
[[nodiscard]] bool QorSyncFile(const char* path);
// The same for a file open for writing: its buffered bytes are written first.
[[nodiscard]] bool QorSyncStream(FILE* file);
// Returns once the folder's entries (the names created, renamed or removed in it) are on the
// disk; false when they may not be.
[[nodiscard]] bool QorSyncFolder(const char* path);
