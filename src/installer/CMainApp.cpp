// The installer's start hook and its application object.
#include "CMainApp.h"

#include "WMain.h"

bool CMainApp::OnStart()
{
    // 225: centred, with a close box (bits 64 and 128 have no effect).
    m_pMainWnd = new WMain(50, 50, 225);
    m_pMainWnd->Show();
    return true;
}

CMainApp g_App;
