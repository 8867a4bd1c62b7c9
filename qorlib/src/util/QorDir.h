#pragma once
#include "QorPathLimits.h"

#include <cstdint>
#include <string>

// The special folders a cursor can be pointed at.
enum XPATH
{
    kPathLocal = 0,   // the folder that holds the program
    kPathSupport = 1, // the per-user support folder
    kPathDesktop = 2  // the desktop
};

// A folder cursor: one folder path, always ending with its delimiter (or empty). A path that
// would not fit the buffers is refused, never cut: the operation fails and the path stays.
class QorDir
{
  public:
    QorDir();
    virtual ~QorDir();

    // Points the cursor at a special folder; false when the folder cannot be found or does
    // not fit, the path then unchanged. Any other value changes nothing and gives true.
    bool SetPath(XPATH kPath);
    // Copies path and normalises it; a path that does not fit leaves the cursor unchanged.
    void SetPath(const char* path);
    char* GetPath() { return m_path; }

    // Steps into subfolder name when it exists; otherwise the path stays and the result is false.
    // name is one level (trailing blanks dropped): a blank-only name, ".", ".." and a name with
    // a delimiter are refused. On POSIX any existing entry of that name is stepped into, a file
    // too, as the installer has always done (what is then opened below it fails); on Windows
    // only a folder is.
    bool OpenFolder(const char* name);
    // Steps into subfolder name, creating it when missing; names as for OpenFolder.
    bool CreateFolder(const char* name);
    // Steps up one level; a single-level path stays. The argument is not used.
    void CloseFolder(const char* folder = nullptr);

    // Full path of a file in the current folder, in m_temp; filext may be NULL and gets one
    // dot when it has none. NULL when the path would not fit.
    char* MakeFilePath(const char* filename, const char* filext);

    // Removes trailing blanks and ends the path with the delimiter.
    void VerifPath();

    // Records the delimiter positions (at most 20) and returns their number.
    int SubPathCount();
    // Component index of the path (0 is before the first delimiter), in m_temp; NULL for an
    // index outside the recorded delimiters.
    char* SubPath(int index);

    // Free bytes available on the volume of the current folder (of the root when the path is
    // empty); 0 when unknown.
    int64_t FreeSpace();

  protected:
    char m_delim;
    char m_path[kQorFolderPathSize];
    char m_temp[kQorFilePathSize];
    int m_delimPos[20];
    int m_delimCount;
    bool m_bPosix;

  private:
    // Removes trailing blanks and appends the delimiter when missing.
    void Normalise(std::string& path);
    // Normalises path and makes it the current folder, all or nothing.
    bool Commit(std::string path);
    // Sets m_delim and m_bPosix for a path (platform half).
    void PathSyntax(const std::string& path);
    // Platform half: the existence test (POSIX: any entry; Windows: a folder), and the creation
    // of one folder.
    static bool NativeExists(const char* path);
    static bool NativeMakeFolder(const char* path);
};
