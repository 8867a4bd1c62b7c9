#pragma once
#include <cstddef>

// Library files are written under a temporary name beside their place and renamed into place
// once complete, so that a run killed at any moment leaves no half-written file. The name is
// fixed per file, so the leftover of a killed run is replaced when the folder is written again.

// The temporary name's ending, by which a leftover is recognised.
extern const char kTempSuffix[];

// The temporary path of path into temp (size bytes); false when it would not fit.
bool MakeTempPath(const char* path, char* temp, size_t size);
