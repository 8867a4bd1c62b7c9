#pragma once
#include "XApp.h"

class XWindow;

// The program's application class. The toolkit supplies its mechanics; the program supplies
// the start hook OnStart (which creates, records and shows its main window), OnCommandLine, and
// defines the one global instance g_App. The entry point (the qorgui_main library) runs g_App.Init.
class CMainApp : public XApp
{
  public:
    CMainApp();
    // The program's command line, before any window or display: a status of 0 or more ends the
    // program with it, -1 goes on to Init. Supplied by the program, as OnStart is.
    int OnCommandLine(int argc, char** argv);
    bool OnStart() override;
    // Deletes the main window.
    void OnExit() override;
    // Tells the main window.
    void OnDisplayLost() override;

    XWindow* m_pMainWnd;
};

extern CMainApp g_App;
