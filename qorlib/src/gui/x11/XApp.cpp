#include "XApp.h"

#include "X11Display.h"
#include "XAccessible.h"

bool XApp::Init(intptr_t hInstance)
{
    m_hInstance = hInstance;
    X11Display& x = X11Display::Get();
    if (!x.GetDisplay())
        return false;
    x.CatchTermination();
    XAccessible::Start();
    if (!OnStart())
        return false;
    // 'quit' ends the process from inside the loop.
    x.RunUntil([] { return false; });
    return true;
}
