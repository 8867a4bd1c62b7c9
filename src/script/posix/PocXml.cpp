/*
 * POSIX half of PocXml: slash paths, existence tested through the shared path service.
 */
#include "PocXml.h"

#include "QorPath.h"

#include <cstring>

const char PocXml::kPathDelim = '/';

bool PocXml::file_exist(const char* path)
{
    return strlen(path) > 1 && QorPathExists(path);
}
