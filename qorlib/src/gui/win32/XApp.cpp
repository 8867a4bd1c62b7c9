// The Win32 half of XApp: the start; the entry point runs the message loop afterwards.
#include "XApp.h"

#include <windows.h>

#include <commctrl.h>

#include "XAccessible.h"

bool XApp::Init(intptr_t hInstance)
{
    m_hInstance = hInstance;
    INITCOMMONCONTROLSEX controls = {sizeof controls,
                                     ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    XAccessible::Start();
    return OnStart();
}
