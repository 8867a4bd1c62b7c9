/*
 * Implements the file helpers over std::filesystem with error codes, so failures come back as
 * false or empty results, and over QorReadFile and QorFileOpen for whole contents; each path
 * arrives as UTF-8 and goes through u8path.
 */
#include "TestFiles.h"

#include "QorPath.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    // Clearing makes any failed read return empty, whatever bytes held by then.
    if (!QorReadFile(path.c_str(), bytes))
        bytes.clear();
    return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = QorFileOpen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, and both must succeed, since buffered bytes can still
    // fail to reach the file at close.
    return fclose(file) == 0 && written;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // symlink_status does not follow the link, so a link whose target is gone still counts as
    // existing.
    return fs::symlink_status(fs::u8path(path), ec).type() != fs::file_type::not_found;
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(fs::u8path(path), ec);
}

bool MakeFolders(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(fs::u8path(path), ec);
    // The result is checked afterwards because create_directories returns false for a folder that
    // already exists.
    return IsFolder(path);
}

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder leaves the iterator at its end, giving an empty list.
    for (const auto& entry : fs::directory_iterator(fs::u8path(folder), ec))
        names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Tree(const std::string& folder)
{
    const fs::path base = fs::u8path(folder);
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(base, ec))
    {
        const std::string rel = entry.path().lexically_relative(base).generic_u8string();
        // A trailing "/" marks folders, so "a/" sorts just before "a/b".
        paths.push_back(entry.is_directory() ? rel + "/" : rel);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        // A CR is added even where one is already there: "a\r\nb" becomes "a\r\r\nb".
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
