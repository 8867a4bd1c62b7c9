/*
 * Keeps the file filter registry and the drive, folder and file lists, which a concrete file
 * system fills through DriveListAdd, FolderListAdd and FileListAdd while its On... operations run.
 * Two flags decide which lists take names. GetFolderList briefly changes them and sets a callback,
 * so folder names go to the callback instead of the lists. OpenFolder keeps the lists of the last
 * path it opened.
 */
#include "CFileSystem.h"

#include "QorString.h"

#include <cstring>

namespace
{
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first four characters of an extension entry against the last four of a name, A–Z
// without regard to case. tail holds at least four characters.
bool ExtMatches(const char* fExt, const char* tail)
{
    // Exactly four characters are compared: ".wav" matches "Loop.WAV" but not "x.wave".
    for (int i = 0; i < 4; i++)
        if (LowerAscii(fExt[i]) != LowerAscii(tail[i]))
            return false;
    return true;
}
} // namespace

CFileSystem::CFileSystem() : m_subpath(), m_ListDir(1) {}

// The first call returns false and every later call returns true. The creator's call before the
// hand-over therefore gets false, and the holder's call gets true.
bool CFileSystem::AutoDiscard()
{
    const bool previous = m_bAutoDiscard;
    m_bAutoDiscard = true;
    return previous;
}

void CFileSystem::GetDriveList()
{
    m_ListDrv.Clear();
    OnGetDriveList();
}

void CFileSystem::DriveListAdd(const char* name, short)
{
    m_ListDrv.AddString(name);
}

void CFileSystem::AddFilter(const char* fExt, long fType, long kFormat)
{
    if (m_filterCount >= kMaxFilters)
        return;
    t_filter& f = m_filter[m_filterCount++];
    QorStrCopy(f.fExt, sizeof(f.fExt), fExt);
    f.fType = static_cast<int32_t>(fType);
    f.kFormat = static_cast<int32_t>(kFormat);
}

void CFileSystem::RegisterFileExtn(const char* fExt, long kFormat)
{
    AddFilter(fExt, 0, kFormat);
}

long CFileSystem::GetFileFormat(const char* path) const
{
    const size_t len = path ? strlen(path) : 0;
    // A one-character name with a four-character extension has five characters, so shorter paths
    // and null map to 0.
    if (len < 5)
        return 0;
    for (int i = 0; i < m_filterCount; i++)
        if (ExtMatches(m_filter[i].fExt, path + len - 4))
            return m_filter[i].kFormat;
    return 0;
}

bool CFileSystem::OpenFolder(const char* path)
{
    if (!path)
        return false;
    // Asking for the folder already open keeps its lists and does not call the platform again.
    if (strcmp(path, m_path) == 0)
        return true;
    m_ListDir.Clear();
    m_ListFile.Clear();
    m_bGetFile = true;
    m_bGetFldr = true;
    if (strlen(path) >= sizeof(m_path) || !OnOpenFolder(path))
        return false;
    return QorStrCopyWhole(m_path, sizeof(m_path), path);
}

bool CFileSystem::GetFolderList(const char* path, void* user, fsProc proc)
{
    if (!path || !proc)
        return false;
    // The open folder's flags are saved and then restored. With files off, FileListAdd refuses
    // every name, and FolderListAdd passes names to proc instead of m_ListDir.
    const bool getFile = m_bGetFile;
    const bool getFldr = m_bGetFldr;
    m_bGetFile = false;
    m_bGetFldr = true;
    m_fsProc = proc;
    m_user = user;
    const bool ok = OnOpenFolder(path);
    m_fsProc = nullptr;
    m_user = nullptr;
    m_bGetFile = getFile;
    m_bGetFldr = getFldr;
    return ok;
}

int CFileSystem::FolderListAdd(const char* name, bool bSubDir)
{
    if (!m_bGetFldr)
        return -1;
    if (m_fsProc)
    {
        m_fsProc(name, m_user);
        return 0;
    }
    const unsigned char flag = bSubDir ? 1 : 0;
    return m_ListDir.AddString(name, &flag);
}

const char* CFileSystem::FolderName(int iFolder, bool* bSubDir) const
{
    if (bSubDir)
    {
        const void* data = m_ListDir.GetData(iFolder);
        *bSubDir = data && *static_cast<const unsigned char*>(data) != 0;
    }
    return m_ListDir.GetString(iFolder);
}

int CFileSystem::FileListAdd(const char* name, long fType)
{
    if (!m_bGetFile || !name)
        return -1;
    if (m_filterCount == 0)
        return m_ListFile.AddString(name);
    const size_t len = strlen(name);
    for (int i = 0; i < m_filterCount; i++)
    {
        const t_filter& f = m_filter[i];
        // A filter with a type code accepts by code alone, and one without a code accepts by
        // extension. The first filter that accepts adds the name.
        const bool accepted =
            f.fType != 0 ? f.fType == fType : len >= 5 && ExtMatches(f.fExt, name + len - 4);
        if (accepted)
            return m_ListFile.AddString(name);
    }
    return -1;
}
