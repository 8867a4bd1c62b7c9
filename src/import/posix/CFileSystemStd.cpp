#include "CFileSystemStd.h"

#include "QorString.h"

#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <mntent.h>
#include <sys/stat.h>

namespace
{
// Mount points a user browses as removable or extra volumes: those below /media and /mnt
// (udisks, fstab entries) and below /run/media (udisks on some distributions). The root and the
// system's own mounts are not volumes to browse.
bool IsUserVolume(const char* dir)
{
    static const char* const roots[] = {"/media", "/mnt", "/run/media"};
    for (const char* root : roots)
    {
        const size_t len = strlen(root);
        if (strncmp(dir, root, len) == 0 && (dir[len] == 0 || dir[len] == '/'))
            return true;
    }
    return false;
}

enum EntryKind
{
    kFile,
    kFolder,
    kSkipped
};

// What a folder entry is listed as. Links and entries of unknown type are looked up by their
// path, built in subpath (size bytes).
EntryKind KindOf(char* subpath, size_t size, const char* folder, const dirent* e)
{
    if (e->d_type == DT_REG)
        return kFile;
    if (e->d_type == DT_DIR)
        return kFolder;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
        return kSkipped;
    const bool named =
        QorStrCopyWhole(subpath, size, folder) &&
        (subpath[strlen(subpath) - 1] == '/' || QorStrAppendWhole(subpath, size, "/")) &&
        QorStrAppendWhole(subpath, size, e->d_name);
    struct stat st;
    if (!named || lstat(subpath, &st) != 0)
        return kSkipped;
    if (S_ISDIR(st.st_mode))
        return kFolder;
    if (S_ISLNK(st.st_mode) && stat(subpath, &st) != 0)
        return kSkipped;
    return S_ISREG(st.st_mode) ? kFile : kSkipped;
}
} // namespace

// Drives are the mount points of user volumes from the system's mount table, as folder paths
// ending with "/", in table order, each once. An unreadable table leaves the list empty.
void CFileSystemStd::OnGetDriveList()
{
    FILE* table = setmntent("/proc/self/mounts", "r");
    if (!table)
        return;
    while (const mntent* m = getmntent(table))
    {
        if (!IsUserVolume(m->mnt_dir))
            continue;
        char path[kPathSize] = {};
        if (!QorStrCopyWhole(path, sizeof(path), m->mnt_dir))
            continue;
        if (path[strlen(path) - 1] != '/' && !QorStrAppendWhole(path, sizeof(path), "/"))
            continue;
        if (DriveIndex(path) < 0)
            DriveListAdd(path, 0);
    }
    endmntent(table);
}

// Regular files are listed as files and directories as sub-folders. Names beginning with '.'
// and everything else (links to folders, devices, sockets) are skipped, so that walking the
// sub-folders cannot loop; a link to a regular file is listed as a file.
bool CFileSystemStd::NativeListFolder(const char* path, std::vector<std::string>* files,
                                      std::vector<std::string>* folders)
{
    DIR* dir = opendir(path);
    if (!dir)
        return false;
    while (const dirent* e = readdir(dir))
    {
        if (e->d_name[0] == '.')
            continue;
        switch (KindOf(m_subpath, sizeof(m_subpath), path, e))
        {
        case kFile:
            files->emplace_back(e->d_name);
            break;
        case kFolder:
            folders->emplace_back(e->d_name);
            break;
        case kSkipped:
            break;
        }
    }
    closedir(dir);
    return true;
}
