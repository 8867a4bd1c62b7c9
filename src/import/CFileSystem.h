#pragma once
#include "KixItemList.h"
#include "QorPathLimits.h"

#include <cstdint>

// The drives, folders and files of a source medium, and the file-type registry that maps file
// extensions or file type codes to format numbers. A concrete file system lists the host's or
// a disc image's contents through the On... operations.
class CFileSystem
{
  public:
    // Receives each sub-folder name during GetFolderList.
    typedef void (*fsProc)(const char* name, void* user);

    // One registry entry. A negative kFormat marks a bank file, browsed like a folder.
    struct t_filter
    {
        char fExt[6];
        int32_t fType;
        int32_t kFormat;
    };

    // The host's folder separator (platform half).
    static const char kSeparator;
    static constexpr int kMaxFilters = 20;
    static constexpr int kPathSize = kQorFolderPathSize;
    static constexpr int kSubPathSize = kQorFilePathSize;

    CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;
    virtual ~CFileSystem() = default;

    void SetDataStream(void* pDataStream) { m_pDataStream = pDataStream; }
    void* GetDataStream() const { return m_pDataStream; }
    void SetStandard(bool bStandard) { m_bStandard = bStandard; }
    bool IsStandard() const { return m_bStandard; }
    // Sets the ownership flag and returns its previous value (the hand-over to an importer).
    bool AutoDiscard();

    void GetDriveList();
    void DriveListAdd(const char* name, short kType);
    int DriveCount() const { return m_ListDrv.GetCount(); }
    const char* DriveName(int iDrv) const { return m_ListDrv.GetString(iDrv); }
    int DriveIndex(const char* name) const { return m_ListDrv.GetIndex(name); }

    // Entries beyond kMaxFilters are not registered. fExt keeps at most 5 characters.
    void RegisterFileExtn(const char* fExt, long kFormat);
    // Platform half: hosts without file type codes may register nothing.
    void RegisterFileType(long fType, long kFormat);
    void RegisterFileClear() { m_filterCount = 0; }
    long GetFileFormat(const char* path) const;

    // A path that does not fit the path buffer is refused like a folder that cannot be opened.
    bool OpenFolder(const char* path);
    const char* GetCurrentPath() const { return m_path; }
    // Hands the sub-folder names of path to proc instead of listing them; false when the
    // folder cannot be opened. The lists of the open folder stay as they are.
    bool GetFolderList(const char* path, void* user, fsProc proc);
    bool OpenFile(const char* path) { return OnOpenFile(path); }

    int FolderListAdd(const char* name, bool bSubDir);
    int FolderCount() const { return m_ListDir.GetCount(); }
    const char* FolderName(int iFolder, bool* bSubDir = nullptr) const;
    int FolderIndex(const char* name) const { return m_ListDir.GetIndex(name); }
    void FolderListClear() { m_ListDir.Clear(); }

    int FileListAdd(const char* name, long fType);
    int FileCount() const { return m_ListFile.GetCount(); }
    const char* FileName(int iFile) const { return m_ListFile.GetString(iFile); }
    int FileIndex(const char* name) const { return m_ListFile.GetIndex(name); }
    void FileListClear() { m_ListFile.Clear(); }

  protected:
    virtual void OnGetDriveList() = 0;
    virtual bool OnOpenFolder(const char* path) = 0;
    virtual bool OnOpenFile(const char*) { return false; }

    // A working buffer for the platform halves (entry paths while listing).
    char m_subpath[kSubPathSize];

  private:
    void AddFilter(const char* fExt, long fType, long kFormat);

    KixItemList m_ListFile;
    bool m_bAutoDiscard = false;
    bool m_bGetFile = true;
    bool m_bGetFldr = true;
    void* m_pDataStream = nullptr;
    bool m_bStandard = true;
    char m_path[kPathSize] = {};
    fsProc m_fsProc = nullptr;
    void* m_user = nullptr;
    KixItemList m_ListDrv;
    KixItemList m_ListDir;
    t_filter m_filter[kMaxFilters] = {};
    int m_filterCount = 0;
};
