/*
 * Forwards a lost display to the main window and deletes that window on exit.
 */
#include "CMainApp.h"

#include "XWindow.h"

CMainApp::CMainApp() : m_pMainWnd(nullptr) {}

void CMainApp::OnDisplayLost()
{
    if (m_pMainWnd)
        m_pMainWnd->OnDisplayLost();
}

void CMainApp::OnExit()
{
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
}
