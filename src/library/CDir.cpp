/*
 * A folder cursor kept in m_path, ended with its delimiter once set: each step builds its
 * candidate path with SubPath, checks it through the platform half, and installs it only through
 * Enter, which leaves m_path as it was when the result would not fit. CloseFolder trims m_path in
 * place, and MakeFilePath forms file paths in m_temp. Fail records why a step failed in m_error
 * and returns false, so a step can end with "return step || Fail(reason)".
 */
#include "CDir.h"

#include "QorPath.h"
#include "QorString.h"

#include <cstring>

CDir::CDir(const char* path) : m_kPathDelim('/'), m_path{}, m_temp{}, m_error(QorErr::kNone)
{
    if (path)
        SetPath(path);
}

CDir::~CDir() = default;

bool CDir::SetPath(const char* path)
{
    return Enter(path, PathDelim(path)) || Fail(QorErr::kPathTooLong);
}

bool CDir::Fail(QorErr err)
{
    m_error = err;
    return false;
}

bool CDir::ValidName(const char* name)
{
    return QorNameAllowed(name);
}

bool CDir::SubPath(const char* name, char* path, size_t size)
{
    // Example with size 8 and m_path "/a/": the name "bcd" gives "/a/bcd", which fits in 7 bytes,
    // while "bcde" is refused.
    if (!ValidName(name))
        return Fail(QorErr::kBadName);
    // Room for the delimiter that follows once the cursor is inside.
    if (!QorStrCopyWhole(path, size, m_path) || !QorStrAppendWhole(path, size - 1, name))
        return Fail(QorErr::kPathTooLong);
    return true;
}

bool CDir::Enter(const char* path, char delim)
{
    // Built in next first, so that m_path changes only when the whole path with its delimiter
    // fits.
    char next[sizeof m_path];
    if (!QorStrCopyWhole(next, sizeof next, path))
        return false;
    size_t len = strlen(next);
    const char end[2] = {delim, 0};
    // An empty path gets no delimiter and stays empty.
    if (len > 0 && next[len - 1] != delim && !QorStrAppendWhole(next, sizeof next, end))
        return false;
    // SetPath takes the delimiter from PathDelim; every step into a subfolder keeps the current
    // one.
    m_kPathDelim = delim;
    return QorStrCopyWhole(m_path, sizeof m_path, next);
}

bool CDir::OpenFolder(const char* name)
{
    char path[sizeof m_path];
    if (!SubPath(name, path, sizeof path))
        return false;
    if (!FolderExists(path))
        return Fail(QorErr::kNotFound);
    // AliasTarget overwrites path in place, so the cursor lands at the target, not at the alias.
    if (IsAlias(path) && !AliasTarget(path, path, sizeof path))
        return Fail(QorErr::kNotFound);
    return Enter(path, m_kPathDelim) || Fail(QorErr::kPathTooLong);
}

bool CDir::CreateFolder(const char* name)
{
    char path[sizeof m_path];
    if (!SubPath(name, path, sizeof path))
        return false;
    // An existing folder is entered as it is; only a missing one is made, and the platform's error
    // is kept when that fails.
    if (!FolderExists(path) && !MakeFolder(path))
        return Fail(QorLastError());
    return Enter(path, m_kPathDelim) || Fail(QorErr::kPathTooLong);
}

bool CDir::OpenAlias(const char* name)
{
    char path[sizeof m_path];
    if (!SubPath(name, path, sizeof path))
        return false;
    if (!IsAlias(path) || !AliasTarget(path, path, sizeof path))
        return Fail(QorErr::kNotFound);
    return Enter(path, m_kPathDelim) || Fail(QorErr::kPathTooLong);
}

bool CDir::CloseFolder(const char* name)
{
    size_t n = strlen(m_path);
    if (!name)
    {
        // Index 0 is never a cut point, so a one-level path stays as it is.
        for (size_t i = n >= 2 ? n - 2 : 0; i >= 1; i--)
        {
            // Example: "/a/b/" (n 5) scans from index 3, finds the delimiter at 2 and becomes
            // "/a/"; "/a/" finds none and returns false without setting m_error.
            if (m_path[i] == m_kPathDelim)
            {
                m_path[i + 1] = 0;
                return true;
            }
        }
        return false;
    }
    if (!ValidName(name))
        return false;
    size_t k = strlen(name);
    // m_path must end in delimiter, name, delimiter; n >= k + 2 keeps the index n - 2 - k in
    // range. Example: "/a/bc/" with "bc" becomes "/a/".
    if (n < k + 2 || m_path[n - 1] != m_kPathDelim || m_path[n - 2 - k] != m_kPathDelim)
        return false;
    if (memcmp(m_path + n - 1 - k, name, k) != 0)
        return false;
    m_path[n - 1 - k] = 0;
    return true;
}

char* CDir::MakeFilePath(const char* filename, const char* filext)
{
    char path[sizeof m_temp];
    // Example: filename "x" with filext "wav" or ".wav" both give "x.wav"; the build happens in a
    // local buffer, so m_temp keeps its last path on failure.
    bool fits = QorStrCopyWhole(path, sizeof path, m_path) &&
                QorStrAppendWhole(path, sizeof path, filename);
    if (fits && filext)
        fits = (filext[0] == '.' || QorStrAppendWhole(path, sizeof path, ".")) &&
               QorStrAppendWhole(path, sizeof path, filext);
    if (!fits)
    {
        Fail(QorErr::kPathTooLong);
        return nullptr;
    }
    if (!QorStrCopyWhole(m_temp, sizeof m_temp, path))
    {
        Fail(QorErr::kPathTooLong);
        return nullptr;
    }
    return m_temp;
}
