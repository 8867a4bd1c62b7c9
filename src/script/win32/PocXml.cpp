// Win32 half of PocXml: backslash paths; the existence test through the shared path service.
#include "PocXml.h"

#include "QorPath.h"

#include <cstring>

const char PocXml::kPathDelim = '\\';

bool PocXml::file_exist(const char* path)
{
    return strlen(path) > 1 && QorPathExists(path);
}
