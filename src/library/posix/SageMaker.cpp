// POSIX half of SageMaker: the library lives in the per-user support folder.
#include "SageMaker.h"

#include "QorDir.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include <cstring>
#include <strings.h>
#include <malloc.h>
#include <unistd.h>

namespace
{
// Whether the folder holds the instrument's "Spectrasonics/SAGE".
bool HoldsInstrument(const std::string& folder)
{
    CDir dir(folder.c_str());
    return dir.OpenFolder("Spectrasonics") && (dir.OpenFolder("SAGE") || dir.OpenAlias("SAGE"));
}

// The value of "ProgramFilesDir" in the wine prefix's registry file, as the Windows path it
// holds; empty when it has none.
std::string RegistryProgramFiles(const std::string& prefix)
{
    std::ifstream reg(prefix + "system.reg");
    const std::string section = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion]";
    const std::string key = "\"ProgramFilesDir\"=\"";
    std::string line;
    bool inSection = false;
    while (std::getline(reg, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Key names are compared without their case, as the registry does.
        if (!line.empty() && line[0] == '[')
            inSection = line.size() >= section.size() &&
                        strncasecmp(line.c_str(), section.c_str(), section.size()) == 0;
        else if (inSection && line.compare(0, key.size(), key) == 0 && line.back() == '"')
        {
            std::string value;
            for (size_t i = key.size(); i + 1 < line.size(); i++)
            {
                // The registry file doubles each backslash.
                if (line[i] == '\\' && i + 2 < line.size() && line[i + 1] == '\\')
                    i++;
                value.push_back(line[i]);
            }
            return value;
        }
    }
    return "";
}

// The Program Files folder of the wine prefix ($WINEPREFIX, else ~/.wine) as a POSIX path with
// its final "/"; empty when there is no prefix to look in.
std::string WineProgramFiles()
{
    const char* env = getenv("WINEPREFIX");
    const char* home = getenv("HOME");
    std::string prefix = env && env[0] == '/' ? env : home && home[0] == '/' ? std::string(home) + "/.wine" : "";
    if (prefix.empty())
        return "";
    if (prefix.back() != '/')
        prefix += '/';
    std::string windows = RegistryProgramFiles(prefix);
    if (windows.size() < 3 || windows[1] != ':' || windows[2] != '\\')
        windows = "C:\\Program Files";
    // The drive as wine maps it, by its letter.
    std::string path = prefix + "dosdevices/" +
                       static_cast<char>(tolower(static_cast<unsigned char>(windows[0]))) + ":";
    for (size_t i = 2; i < windows.size(); i++)
        path.push_back(windows[i] == '\\' ? '/' : windows[i]);
    // Named without the drive's link, as the user knows the folder.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        path = resolved;
    else
        path = prefix + "drive_c/" + windows.substr(3);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path.back() == '/' ? path : path + "/";
}
} // namespace

bool SageMaker::SetStartFolder()
{
    QorDir support;
    const bool bSupport = support.SetPath(kPathSupport);
    m_bWindowsLibrary = false;
    // The Windows instrument inside wine is the other place the library may be.
    if (!bSupport || !HoldsInstrument(support.GetPath()))
    {
        const std::string wine = WineProgramFiles();
        if (!wine.empty() && HoldsInstrument(wine))
        {
            m_bWindowsLibrary = true;
            return m_dir_dest.SetPath(wine.c_str());
        }
    }
    return bSupport && m_dir_dest.SetPath(support.GetPath());
}

bool SageMaker::RemoveFolder(const char* path)
{
    return rmdir(path) == 0;
}

const char* SageMaker::FileName(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void SageMaker::KeepBuffersInHeap()
{
    // Every loop allocates and frees buffers of about its file's size (the file's bytes, the
    // decoder's copy of its audio, the rendered slices). Served from the heap and kept there,
    // the next loop reuses the same pages instead of mapping, faulting in and zeroing new ones,
    // which cost a third of the conversion's time. Blocks beyond 64 MiB are still mapped.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}
