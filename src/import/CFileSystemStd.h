#pragma once
#include "CFileSystem.h"

// The host's file system: files are opened through the data stream. The drive and folder
// listing live in the platform half.
class CFileSystemStd : public CFileSystem
{
  public:
    CFileSystemStd();

  protected:
    void OnGetDriveList() override;
    bool OnOpenFolder(const char* path) override;
};
