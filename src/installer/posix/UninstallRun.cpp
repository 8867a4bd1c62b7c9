// POSIX half of UninstallRun: the terminal that answers the question.
#include "UninstallRun.h"

#include <unistd.h>

bool UninstallRun::StdinIsTerminal()
{
    return isatty(STDIN_FILENO) != 0;
}
