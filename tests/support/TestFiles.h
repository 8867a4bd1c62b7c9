#pragma once
// Files as the tests see them: whole contents in and out, listings, UTF-8 paths on every
// platform.
#include <string>
#include <vector>

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes bytes as the whole file; false when that fails.
bool WriteFile(const std::string& path, const std::string& bytes);
// Whether anything (a dangling link too) has this name.
bool Exists(const std::string& path);
// Whether path names a folder (links followed).
bool IsFolder(const std::string& path);
// Makes the folder and every missing level above it; false when it is not a folder afterwards.
bool MakeFolders(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder);
// Every path below folder, relative to it, sorted, with "/" between levels on every platform;
// a folder's ends with "/".
std::vector<std::string> Tree(const std::string& folder);
// The text with each LF turned into CR LF.
std::string CrLf(const std::string& text);
// The bytes of a file that this platform's C library wrote in text mode from text: CR LF line
// breaks on Windows, the text as it is elsewhere.
std::string TextModeBytes(const std::string& text);
