#pragma once
#include "QorError.h"

#include <string>
#include <vector>

// Files written under temporary names and put in place together once their bytes are on the
// disk, as dpkg installs a package: each file's write-back starts when it is added, while the
// next ones are still being written; Commit waits for all of them, renames them into place and
// syncs the folders that hold the new names. A power cut at any moment leaves each file either
// as it was before or complete, never empty or half-written.
// Not thread-safe: one thread at a time adds and commits.
class DurableBatch
{
  public:
    DurableBatch() = default;
    // Files still held were never committed: their temporary files are removed.
    ~DurableBatch();
    DurableBatch(const DurableBatch&) = delete;
    DurableBatch& operator=(const DurableBatch&) = delete;
    // The files and folders go with the move: a suite's batch is committed on another thread.
    DurableBatch(DurableBatch&&) noexcept = default;
    DurableBatch& operator=(DurableBatch&&) noexcept = default;

    // With syncs off, Commit only renames, as before there were syncs: for measuring the
    // conversion itself against tools that leave their files in the cache. On after
    // construction.
    void SetSyncs(bool bOn) { m_bSyncs = bOn; }
    bool Syncs() const { return m_bSyncs; }

    // The finished file temp is to replace dest; its bytes start on their way to the disk now.
    void AddFile(const std::string& temp, const std::string& dest);
    // A folder whose entries changed (a folder made in it): synced by the next Commit.
    void AddFolder(const std::string& folder);
    // Whether any file or folder waits for Commit.
    bool Empty() const { return m_files.empty() && m_folders.empty(); }

    // Brings every file's bytes to the disk, then renames each into place, then syncs the
    // folders of the new names and those added; the batch is empty afterwards. False with the
    // reason in *pErr when any of it failed: when a file's bytes could not be synced, no file is
    // renamed and every temporary file is removed, so that nothing in place changes.
    bool Commit(QorErr* pErr);
    // Removes the temporary files of the batch, unrenamed, and forgets the folders.
    void Discard();

    // Syncs the entries of folders unless syncs are off; the reason in *pErr when it fails.
    bool SyncFolders(const std::vector<std::string>& folders, QorErr* pErr) const;
    // Syncs the folder of path (path itself when it ends with a delimiter) and each folder above
    // it that exists, up to and including top.
    bool SyncFoldersUp(const std::string& path, const std::string& top, QorErr* pErr) const;

  private:
    struct File
    {
        std::string temp;
        std::string dest;
    };
    bool m_bSyncs = true;
    std::vector<File> m_files;
    std::vector<std::string> m_folders;
};
