#include "PocXml.h"

#include <cstring>
#include <sys/stat.h>

const char PocXml::kPathDelim = '/';

bool PocXml::file_exist(const char* path)
{
    struct stat st;
    return strlen(path) > 1 && stat(path, &st) == 0;
}
