/*
 * Keeps one folder path in a fixed buffer and changes it only through Commit, which normalises a
 * candidate and copies it whole or not at all. OpenFolder and CreateFolder append a name to the
 * current path, test the result on disk, and commit the old path back when that fails. SubPath
 * reads the delimiter positions that SubPathCount recorded, so it needs a SubPathCount after each
 * path change. MakeFilePath and SubPath share m_temp, so each call overwrites the last result.
 */
#include "QorDir.h"

#include "QorPath.h"
#include "QorString.h"

#include <cstring>
#include <string>

QorDir::QorDir() : m_delim('\\'), m_delimCount(0), m_bPosix(true)
{
    m_path[0] = 0;
    m_temp[0] = 0;
    memset(m_delimPos, 0, sizeof m_delimPos);
    // The delimiter and m_bPosix are set before any path is given.
    PathSyntax(std::string());
}

QorDir::~QorDir() {}

void QorDir::Normalise(std::string& path)
{
    if (path.empty())
        return;
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    // The syntax is settled before the delimiter check, so the appended delimiter is the one
    // chosen for this path.
    PathSyntax(path);
    if (path.empty() || path.back() != m_delim)
        path += m_delim;
}

bool QorDir::Commit(std::string path)
{
    Normalise(path);
    return QorStrCopyWhole(m_path, sizeof m_path, path.c_str());
}

void QorDir::SetPath(const char* path)
{
    if (path)
        Commit(path);
}

void QorDir::VerifPath()
{
    // Commit takes its argument by value, so the old m_path is copied before the buffer is
    // written.
    Commit(m_path);
}

namespace
{
// One level below the current folder, as the normalised path will hold it (trailing blanks
// dropped): not empty (a blank-only name would stay where it is), "." or "..", no delimiter.
bool OneLevel(const char* name)
{
    if (!name)
        return false;
    std::string level = name;
    while (!level.empty() && level.back() == ' ')
        level.pop_back();
    return QorNameAllowed(level.c_str());
}
} // namespace

bool QorDir::OpenFolder(const char* name)
{
    if (!OneLevel(name))
        return false;
    std::string before = m_path;
    if (!Commit(before + name))
        return false;
    if (NativeExists(m_path))
        return true;
    // Back to where we were, also when name held several levels.
    Commit(before);
    return false;
}

bool QorDir::CreateFolder(const char* name)
{
    if (OpenFolder(name))
        return true;
    if (!OneLevel(name))
        return false;
    std::string before = m_path;
    if (!Commit(before + name))
        return false;
    if (NativeExists(m_path) || NativeMakeFolder(m_path))
        return true;
    Commit(before);
    return false;
}

void QorDir::CloseFolder(const char*)
{
    int n = (int)strlen(m_path);
    // Starting at n-2 skips the trailing delimiter and stopping at 1 keeps a root: "/a/b/" becomes
    // "/a/", while "/a/" stays.
    for (int i = n - 2; i >= 1; i--)
    {
        if (m_path[i] == m_delim)
        {
            m_path[i + 1] = 0;
            return;
        }
    }
}

char* QorDir::MakeFilePath(const char* filename, const char* filext)
{
    if (!filename)
        return nullptr;
    std::string path = m_path;
    path += filename;
    if (filext)
    {
        // "txt" becomes ".txt"; ".txt" is used as given.
        if (filext[0] != '.')
            path += '.';
        path += filext;
    }
    if (!QorStrCopyWhole(m_temp, sizeof m_temp, path.c_str()))
        return nullptr;
    return m_temp;
}

int QorDir::SubPathCount()
{
    const int capacity = (int)(sizeof m_delimPos / sizeof m_delimPos[0]);
    m_delimCount = 0;
    for (int i = 0; m_path[i] && m_delimCount < capacity; i++)
    {
        if (m_path[i] == m_delim)
            m_delimPos[m_delimCount++] = i;
    }
    return m_delimCount;
}

char* QorDir::SubPath(int index)
{
    if (index < 0 || index >= m_delimCount)
        return nullptr;
    // For "/a/b/" the positions are 0, 2 and 4: index 0 is the empty part before the root, index 1
    // gives "a".
    int start = index == 0 ? 0 : m_delimPos[index - 1] + 1;
    int end = m_delimPos[index];
    if (end < start)
        return nullptr;
    QorStrCopyN(m_temp, sizeof m_temp, m_path + start, (size_t)(end - start));
    return m_temp;
}
