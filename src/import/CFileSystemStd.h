#pragma once
#include "CFileSystem.h"

#include <string>
#include <vector>

// The host's file system: files are opened through the data stream. The drive and folder
// listing live in the platform half.
class CFileSystemStd : public CFileSystem
{
  public:
    CFileSystemStd();

  protected:
    void OnGetDriveList() override;
    // Lists the folder's files, then its sub-folders, each sorted by name.
    bool OnOpenFolder(const char* path) override;

  private:
    // Platform half: the names of the folder's files and sub-folders, in any order; false when
    // the folder cannot be read.
    bool NativeListFolder(const char* path, std::vector<std::string>* files,
                          std::vector<std::string>* folders);
};
