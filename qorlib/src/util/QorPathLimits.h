#pragma once
#include <cstddef>

// The sizes of the path buffers, each named once. A path that does not fit its buffer is
// refused, never cut. The folder paths of the cursors leave room for a file name after them,
// so a path that fits a folder buffer also fits the file-path buffer above it.

// A folder cursor's path (QorDir), a file system's folder, an importer's program path.
constexpr size_t kQorFolderPathSize = 300;
// A file path formed in a folder cursor; the library cursor's folder; a stream's file path.
constexpr size_t kQorFilePathSize = 400;
// A file path formed in the library cursor; the path kept by a virtual file and the writers.
constexpr size_t kQorLongPathSize = 500;
// An item text of the script, and the library root of the converter.
constexpr size_t kQorItemPathSize = 512;
