#include "CMainApp.h"

// The program's entry point: the application object runs everything.
int main()
{
    return g_App.Init(0) ? 0 : 1;
}
