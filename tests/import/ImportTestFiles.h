#pragma once
#include "QorPath.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// A fresh folder under the temporary folder with helpers to fill it; removed at the end. Paths
// are UTF-8 and joined with the platform's delimiter.
class ImportTestFolder
{
  public:
    ImportTestFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path tmp = fs::temp_directory_path(ec);
        for (int tries = 0; !ec && tries < 100 && m_path.empty(); tries++)
        {
            const fs::path candidate = tmp / ("qzimport" + std::to_string(std::random_device()()));
            if (fs::create_directory(candidate, ec))
                m_path = candidate.u8string();
        }
    }
    ~ImportTestFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(std::filesystem::u8path(m_path), ec);
    }
    ImportTestFolder(const ImportTestFolder&) = delete;
    ImportTestFolder& operator=(const ImportTestFolder&) = delete;

    // The folder's path with its separator at the end.
    std::string Folder() const { return m_path + kQorPathDelim; }
    std::string operator/(const std::string& name) const { return Folder() + name; }

    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::string path = *this / name;
        FILE* f = QorFileOpen(path.c_str(), "wb");
        if (f)
        {
            if (!bytes.empty())
                fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return path;
    }

    std::string MakeFolder(const std::string& name) const
    {
        const std::string path = *this / name;
        (void)QorMakeFolder(path.c_str()); // a test that needs it checks what it then holds
        return path;
    }

  private:
    std::string m_path;
};

// Bytes whose value depends on their position, so that a misplaced block shows.
inline std::vector<unsigned char> PatternBytes(size_t count)
{
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < count; i++)
        bytes[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}
