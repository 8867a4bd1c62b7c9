#pragma once
#include <cstdlib>
#include <cstdio>
#include <ftw.h>
#include <string>

// A fresh folder in the temporary folder, removed with its contents at the end.
class TempFolder
{
  public:
    TempFolder()
    {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/qzXXXXXX";
        if (mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~TempFolder()
    {
        if (!m_path.empty())
            nftw(m_path.c_str(), Remove, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    static int Remove(const char* path, const struct stat*, int, struct FTW*)
    {
        remove(path);
        return 0;
    }

    std::string m_path;
};
