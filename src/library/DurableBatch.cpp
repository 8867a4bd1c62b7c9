/*
 * Commit works in three phases: it syncs every temporary file, renames each into its destination,
 * then syncs the touched folders once each, so that a new name appears only after its bytes are on
 * the disk. Failed keeps the first error in *pErr, so a later failure does not hide the cause.
 * Discard, which the destructor also runs, deletes the temporaries that were never committed.
 */
#include "DurableBatch.h"

#include "QevUtils.h"
#include "QorPath.h"
#include "QorSync.h"

#include <algorithm>

namespace
{
bool Failed(QorErr* pErr, QorErr err)
{
    if (pErr && *pErr == QorErr::kNone)
        *pErr = err;
    return false;
}
} // namespace

DurableBatch::~DurableBatch()
{
    Discard();
}

void DurableBatch::AddFile(const std::string& temp, const std::string& dest)
{
    // Only a head start: Commit's sync is what counts.
    if (m_bSyncs)
        (void)QorStartWriteBack(temp.c_str());
    m_files.push_back({temp, dest});
}

void DurableBatch::AddFolder(const std::string& folder)
{
    m_folders.push_back(folder);
}

bool DurableBatch::SyncFolders(const std::vector<std::string>& folders, QorErr* pErr) const
{
    // With syncs off or no folders, the result is true; only a failing QorSyncFolders records an
    // error.
    return !m_bSyncs || folders.empty() || QorSyncFolders(folders) ||
           Failed(pErr, QorLastError());
}

bool DurableBatch::SyncFoldersUp(const std::string& path, const std::string& top,
                                 QorErr* pErr) const
{
    std::vector<std::string> folders;
    // Each pass drops the trailing delimiter and takes the folder of what remains. Example:
    // "/lib/s/a.wav" with top "/lib/" visits "/lib/s/" and then "/lib/", keeping those that exist.
    for (std::string folder = QorFolderOf(path);;
         folder = QorFolderOf(folder.substr(0, folder.size() - 1)))
    {
        if (QevDirExist(folder.c_str()))
            folders.push_back(folder);
        if (folder.size() <= top.size())
            break;
    }
    return SyncFolders(folders, pErr);
}

bool DurableBatch::Commit(QorErr* pErr)
{
    if (pErr)
        *pErr = QorErr::kNone;
    // Every file's bytes first: a name must never point at bytes that are not there yet.
    std::vector<std::string> temps;
    for (const File& file : m_files)
        temps.push_back(file.temp);
    if (m_bSyncs && !temps.empty() && !QorSyncFiles(temps))
    {
        Failed(pErr, QorLastError());
        Discard();
        return false;
    }
    bool ok = true;
    std::vector<std::string> folders = m_folders;
    for (const File& file : m_files)
    {
        // A failed rename deletes its temporary and the loop goes on: the other files are still
        // put in place and their folders synced, but Commit returns false.
        if (QevFileRename(file.temp.c_str(), file.dest.c_str()))
            folders.push_back(QorFolderOf(file.dest));
        else
        {
            ok = Failed(pErr, QorLastError());
            QevFileDelete(file.temp.c_str());
        }
    }
    // The batch is emptied before the folder sync, so a failed sync leaves nothing for Discard to
    // delete.
    m_files.clear();
    m_folders.clear();
    // All renames before the folders' sync, so that one commit carries them all.
    std::sort(folders.begin(), folders.end());
    // The sort puts duplicates next to each other, so unique leaves one entry for each folder:
    // several files in one folder sync it only once.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return SyncFolders(folders, pErr) && ok;
}

void DurableBatch::Discard()
{
    for (const File& file : m_files)
        QevFileDelete(file.temp.c_str());
    m_files.clear();
    m_folders.clear();
}
