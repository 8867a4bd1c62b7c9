#pragma once
#include "QorError.h"
#include "QorPathLimits.h"

#include <cstddef>

// The cursor through which the instrument's library folders are reached: one folder path that
// steps into existing or created subfolders (following an alias to its target), steps back
// out, and forms file paths. A path that would not fit is refused, never cut, and every
// refused or failed step leaves the path as it was.
class CDir
{
  public:
    explicit CDir(const char* path = nullptr);
    virtual ~CDir();

    // Copies path and ends it with the delimiter; false (path unchanged) when it does not fit.
    bool SetPath(const char* path);
    char* GetPath() { return m_path; }

    // Steps into an existing subfolder; an alias is followed and the cursor lands at its target.
    bool OpenFolder(const char* name);
    // Steps into a subfolder, creating it (one level) when missing; aliases are not followed.
    bool CreateFolder(const char* name);
    // Steps into the target of the alias named name; a plain folder is not accepted.
    bool OpenAlias(const char* name);
    // Without a name, steps out of the last folder; with one, only when that folder is name.
    bool CloseFolder(const char* name = nullptr);

    // Path of a file in the current folder, in m_temp until the next call; filext may be NULL
    // and gets one dot when it has none. NULL when the path would not fit.
    char* MakeFilePath(const char* filename, const char* filext);

    // Why the last step or file path failed.
    QorErr Error() const { return m_error; }

    // A name a cursor may step through: the platform's rule for one level of a path (not empty,
    // "." or "..", free of path delimiters and control characters, and on Windows none of the
    // names Windows refuses), so that no name can lead the cursor out of its folder.
    static bool ValidName(const char* name);

  protected:
    char m_kPathDelim;
    char m_path[kQorFilePathSize];
    char m_temp[kQorLongPathSize];
    QorErr m_error;

  private:
    bool Fail(QorErr err);
    // The path of subfolder name, without its final delimiter, into path (size bytes);
    // false when the name is refused or the path with its delimiter would not fit.
    bool SubPath(const char* name, char* path, size_t size);
    // Makes path, ended with delim, the cursor's path; false (path unchanged) when it does not fit.
    bool Enter(const char* path, char delim);

    // Platform half.
    static char PathDelim(const char* path);
    static bool FolderExists(const char* path);
    static bool MakeFolder(const char* path);
    static bool IsAlias(const char* path);
    // The folder an alias points at, into target (size bytes, room for the delimiter kept);
    // false when it cannot be resolved to a folder or would not fit.
    static bool AliasTarget(const char* path, char* target, size_t size);
};
