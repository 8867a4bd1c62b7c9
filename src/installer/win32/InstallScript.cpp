// Win32 half of InstallScript: item texts are written with "/" and become "\" paths here.
#include "InstallScript.h"

void InstallScript::FixPath(char* path)
{
    for (char* c = path; *c; c++)
    {
        if (*c == '/')
            *c = '\\';
    }
}
