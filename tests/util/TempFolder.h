#pragma once
#include "QorPath.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A fresh folder in the temporary folder, removed with its contents at the end. Its path is
// UTF-8, without a final delimiter; names are joined with the platform's delimiter.
class TempFolder
{
  public:
    TempFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path tmp = fs::temp_directory_path(ec);
        for (int tries = 0; !ec && tries < 100 && m_path.empty(); tries++)
        {
            const fs::path candidate = tmp / ("qz" + std::to_string(std::random_device()()));
            if (fs::create_directory(candidate, ec))
                m_path = candidate.u8string();
        }
    }
    ~TempFolder()
    {
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(std::filesystem::u8path(m_path), ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + kQorPathDelim + name; }

  private:
    std::string m_path;
};
