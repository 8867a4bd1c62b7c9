/*
 * Holds the program's single application object in a static pointer and owns the application's
 * list of colour classes. It turns the 'quit' command into a call to OnExit followed by the end of
 * the process, and sends every other command to OnCommand.
 */
#include "XApp.h"

#include <cstdlib>

#include "XClass.h"
#include "XFourCC.h"

XApp* XApp::m_pThisApp = nullptr;
intptr_t XApp::m_hInstance = 0;

XApp::XApp() : m_pFirstClass(nullptr)
{
    // The most recently constructed instance becomes the global application.
    m_pThisApp = this;
}

XApp::~XApp()
{
    XClass::ReleaseList(&m_pFirstClass);
    // The global pointer is cleared only if it still points here, so destroying an older instance
    // leaves a newer one registered.
    if (m_pThisApp == this)
        m_pThisApp = nullptr;
}

void XApp::OnExit() {}

void XApp::OnCommand(unsigned long, intptr_t, intptr_t) {}

void XApp::OnTerminate()
{
    // Goes through WindowCommand so that OnExit still runs before the process ends.
    WindowCommand(0, XFourCC("quit"), 0);
}

void XApp::OnDisplayLost() {}

XClass* XApp::NewClass(const char* name)
{
    return XClass::NewInList(&m_pFirstClass, name);
}

XClass* XApp::GetClass(const char* name)
{
    return XClass::FindInList(m_pFirstClass, name);
}

void XApp::WindowCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    if (wParam == XFourCC("quit"))
    {
        OnExit();
        // Does not return: WindowCommand never reaches OnCommand for 'quit'.
        std::exit(0);
    }
    OnCommand(dwId, wParam, lParam);
}
