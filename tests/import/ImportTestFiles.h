#pragma once
#include "QorPath.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <string>
#include <vector>

// The shared temporary folder with helpers to fill it.
class ImportTestFolder : public TempFolder
{
  public:
    // The folder's path with its separator at the end.
    std::string Folder() const { return Dir(); }

    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::string path = *this / name;
        (void)WriteFile(path, std::string(bytes.begin(), bytes.end())); // checked by reading
        return path;
    }

    std::string MakeFolder(const std::string& name) const
    {
        const std::string path = *this / name;
        (void)QorMakeFolder(path.c_str()); // a test that needs it checks what it then holds
        return path;
    }
};

// Bytes whose value depends on their position, so that a misplaced block shows.
inline std::vector<unsigned char> PatternBytes(size_t count)
{
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; i++)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}
