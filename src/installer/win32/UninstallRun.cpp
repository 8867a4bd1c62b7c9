// Win32 half of UninstallRun: the console that answers the question.
#include "UninstallRun.h"

#include <cstdio>
#include <io.h>

bool UninstallRun::StdinIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}
