#include "CMainApp.h"

// The program's entry point: the application object runs everything, its command line first.
int main(int argc, char** argv)
{
    const int status = g_App.OnCommandLine(argc, argv);
    if (status >= 0)
        return status;
    return g_App.Init(0) ? 0 : 1;
}
