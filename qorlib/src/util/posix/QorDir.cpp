#include "QorDir.h"

#include "QorPath.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{

// An environment variable that holds an absolute path, or an empty string.
std::string AbsoluteEnv(const char* name)
{
    const char* value = getenv(name);
    return value && value[0] == '/' ? value : "";
}

// Creates every missing level of an absolute folder path below base with the given mode; base
// itself must exist (an empty base: every level may be made).
bool MakeFolders(const std::string& path, const std::string& base, mode_t mode)
{
    if (!base.empty() && !QorIsFolder(base.c_str()))
        return false;
    for (size_t slash = path.find('/', base.empty() ? 1 : base.size() + 1);;
         slash = path.find('/', slash + 1))
    {
        std::string level = path.substr(0, slash);
        if (mkdir(level.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return QorIsFolder(path.c_str());
}

// The value of XDG_DESKTOP_DIR in a user-dirs.dirs text: a shell assignment of a quoted
// absolute path or of "$HOME/..."; the last assignment wins. Empty when there is none.
std::string DesktopEntry(const std::string& text, const std::string& home)
{
    static const char kKey[] = "XDG_DESKTOP_DIR";
    std::string found;
    size_t lineStart = 0;
    while (lineStart < text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line.compare(i, sizeof kKey - 1, kKey) != 0)
            continue;
        i = line.find_first_not_of(" \t", i + sizeof kKey - 1);
        if (i == std::string::npos || line[i] != '=')
            continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line[i] != '"')
            continue;
        i++;
        std::string value;
        if (line.compare(i, 5, "$HOME") == 0)
        {
            if (home.empty())
                continue;
            value = home;
            i += 5;
        }
        bool closed = false;
        for (; i < line.size(); i++)
        {
            if (line[i] == '"')
            {
                closed = true;
                break;
            }
            if (line[i] == '\\' && i + 1 < line.size())
                i++;
            value += line[i];
        }
        if (closed && !value.empty() && value[0] == '/')
            found = value;
    }
    return found;
}

} // namespace

void QorDir::PathSyntax(const std::string&)
{
    m_delim = '/';
    m_bPosix = true;
}

bool QorDir::NativeExists(const char* path)
{
    return QorPathExists(path);
}

bool QorDir::NativeMakeFolder(const char* path)
{
    return mkdir(path, 0777) == 0 || (errno == EEXIST && NativeExists(path));
}

bool QorDir::SetPath(XPATH kPath)
{
    std::string home = AbsoluteEnv("HOME");
    switch (kPath)
    {
    case kPathLocal:
    {
        std::string path = QorProgramPath();
        if (path.empty())
            return false;
        return Commit(path.substr(0, path.rfind('/') + 1));
    }
    case kPathSupport:
    {
        std::string support = AbsoluteEnv("XDG_DATA_HOME");
        if (support.empty())
        {
            if (home.empty())
                return false;
            support = home + "/.local/share";
        }
        // A fresh account may lack it; the base directory rules create it private. The home
        // folder itself is never made: without it the account is not set up.
        const bool inHome = !home.empty() && support.compare(0, home.size() + 1, home + "/") == 0;
        return MakeFolders(support, inHome ? home : std::string(), 0700) && Commit(support);
    }
    case kPathDesktop:
    {
        std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
        if (config.empty() && !home.empty())
            config = home + "/.config";
        std::string desktop;
        if (!config.empty())
        {
            std::string text;
            (void)QorReadFile((config + "/user-dirs.dirs").c_str(), text); // none: no entry
            desktop = DesktopEntry(text, home);
        }
        if (desktop.empty())
        {
            if (home.empty())
                return false;
            desktop = home + "/Desktop";
        }
        return Commit(desktop);
    }
    }
    return true;
}

int64_t QorDir::FreeSpace()
{
    struct statvfs vfs;
    if (statvfs(m_path[0] ? m_path : "/", &vfs) != 0)
        return 0;
    return (int64_t)vfs.f_bavail * (int64_t)vfs.f_frsize;
}
