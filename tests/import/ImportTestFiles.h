#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// A fresh folder under the temporary folder with helpers to fill it; removed at the end.
class ImportTestFolder
{
  public:
    ImportTestFolder()
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/qzimportXXXXXX";
        if (mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~ImportTestFolder()
    {
        if (!m_path.empty())
            nftw(m_path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    ImportTestFolder(const ImportTestFolder&) = delete;
    ImportTestFolder& operator=(const ImportTestFolder&) = delete;

    // The folder's path with its separator at the end.
    std::string Folder() const { return m_path + "/"; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const std::string path = *this / name;
        FILE* f = fopen(path.c_str(), "wb");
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
        mkdir(path.c_str(), 0755);
        return path;
    }

  private:
    static int Remove(const char* path, const struct stat*, int, struct FTW*)
    {
        remove(path);
        return 0;
    }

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
