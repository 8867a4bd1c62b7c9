/*
 * Creates a randomly named folder in the system's temporary folder and deletes it with its
 * contents in the destructor; Dir and operator/ join its path with the platform's delimiter.
 */
#include "TempFolder.h"

#include "QorPath.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder()
{
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    std::random_device random;
    // Stops at the first error, after 100 names already in use, or once a folder is made; if none
    // is made m_path stays empty and the destructor removes nothing.
    for (int tries = 0; !ec && tries < 100 && m_path.empty(); tries++)
    {
        const fs::path candidate = tmp / ("qz" + std::to_string(random()));
        if (fs::create_directory(candidate, ec))
            m_path = candidate.u8string();
    }
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    if (!m_path.empty())
        fs::remove_all(fs::u8path(m_path), ec);
}

std::string TempFolder::Dir() const
{
    return m_path + kQorPathDelim;
}

std::string TempFolder::operator/(const std::string& name) const
{
    return m_path + kQorPathDelim + name;
}
