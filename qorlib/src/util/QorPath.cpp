/*
 * Splits paths at the platform delimiter and reads whole files into a string.
 */
#include "QorPath.h"

#include <cstring>

const char* QorLeafName(const char* path)
{
    const char* delim = strrchr(path, kQorPathDelim);
    return delim ? delim + 1 : path;
}

std::string QorFolderOf(const std::string& path)
{
    const size_t delim = path.rfind(kQorPathDelim);
    // The folder keeps its trailing delimiter; a bare name gives an empty string.
    return delim == std::string::npos ? std::string() : path.substr(0, delim + 1);
}

bool QorReadFile(const char* path, std::string& bytes)
{
    bytes.clear();
    FILE* file = QorFileOpen(path, "rb");
    if (!file)
        return false;
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, n);
    const bool ok = !ferror(file);
    fclose(file);
    // On a read error the caller gets no partial contents.
    if (!ok)
        bytes.clear();
    return ok;
}
