#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Bringing what was written to the disk itself, not only to the system's cache, so that a power
// cut cannot take it back. Paths are UTF-8; the platform half makes the system calls.

// Starts writing the file's changed bytes to the disk without waiting for them, where the system
// allows it, so that a later sync finds little left to do. False when the file cannot be opened.
bool QorStartWriteBack(const char* path);
// Returns once the bytes and sizes of the files at paths are on the disk; false when they may
// not be. Linux syncs each file system that holds them once (syncfs: one journal commit and one
// cache flush for a whole batch, where a sync per file costs a flush each; other programs'
// writes to those file systems go to the disk with them); Windows flushes each file.
[[nodiscard]] bool QorSyncFiles(const std::vector<std::string>& paths);
// Returns once the entries of the folders at paths (the names created, renamed or removed in
// them) are on the disk; false when they may not be. Linux syncs each file system that holds
// them once; on Windows only checks that they are folders: the renames are written through
// already (MOVEFILE_WRITE_THROUGH), and NTFS offers no flush of a folder's entries to a user.
[[nodiscard]] bool QorSyncFolders(const std::vector<std::string>& paths);
// Returns once the bytes and size of a file open for writing are on the disk, its buffered
// bytes written first.
[[nodiscard]] bool QorSyncStream(FILE* file);
