// What a screen reader does on Windows, from a process of its own: the toolkit's shown windows
// through AccessibleObjectFromWindow, their trees of roles and names, and a push button pressed
// or the window closed through its default action. Run under wine by InstallerEndToEnd.sh:
//
//     win32_accessible_reader press ROLE TITLE LABEL
//     win32_accessible_reader close ROLE TITLE
//
// finds the shown window whose object has ROLE ("client" or "alert") and the name TITLE; press
// checks that a push button named LABEL is in its tree with the default action "Press" and
// presses it, close checks that the window's own default action is "Close" and does it. Prints
// the tree; exit status 0 when done, 1 otherwise.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/win32/AccessibleText.h"

namespace
{
using accessibletest::Self;
using accessibletest::Text;

long Role(IAccessible* p)
{
    VARIANT v;
    VariantInit(&v);
    p->get_accRole(Self(), &v);
    return v.vt == VT_I4 ? v.lVal : -1;
}

// The tree below p, printed; the push button named label, when one is there (referenced).
IAccessible* Walk(IAccessible* p, const std::string& label, int depth)
{
    const std::string name = Text(&IAccessible::get_accName, p);
    printf("%*s%ld \"%s\" \"%s\"\n", depth * 2, "", Role(p), name.c_str(),
           Text(&IAccessible::get_accValue, p).c_str());
    IAccessible* pFound = nullptr;
    if (Role(p) == ROLE_SYSTEM_PUSHBUTTON && name == label &&
        Text(&IAccessible::get_accDefaultAction, p) == "Press")
    {
        p->AddRef();
        pFound = p;
    }
    long n = 0;
    p->get_accChildCount(&n);
    for (long i = 1; i <= n; i++)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = i;
        IDispatch* pDispatch = nullptr;
        IAccessible* pChild = nullptr;
        if (p->get_accChild(v, &pDispatch) != S_OK || !pDispatch)
            continue;
        pDispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&pChild));
        pDispatch->Release();
        if (!pChild)
            continue;
        IAccessible* pBelow = Walk(pChild, label, depth + 1);
        pChild->Release();
        if (!pFound)
            pFound = pBelow;
        else if (pBelow)
            pBelow->Release();
    }
    return pFound;
}

std::vector<HWND> ShownWindows()
{
    std::vector<HWND> windows;
    HWND hWindow = nullptr;
    while ((hWindow = FindWindowExW(nullptr, hWindow, L"XWindow", nullptr)))
        if (IsWindowVisible(hWindow))
            windows.push_back(hWindow);
    return windows;
}

// The object of the shown window with that role and name (referenced), or null.
IAccessible* WindowObject(long role, const std::string& title)
{
    for (HWND hWindow : ShownWindows())
    {
        IAccessible* pWindow = nullptr;
        if (AccessibleObjectFromWindow(hWindow, (DWORD)OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&pWindow)) != S_OK)
            continue;
        if (Role(pWindow) == role && Text(&IAccessible::get_accName, pWindow) == title)
            return pWindow;
        pWindow->Release();
    }
    fprintf(stderr, "no shown window \"%s\"\n", title.c_str());
    return nullptr;
}

int Press(long role, const std::string& title, const std::string& label)
{
    IAccessible* pWindow = WindowObject(role, title);
    if (!pWindow)
        return 1;
    IAccessible* pButton = Walk(pWindow, label, 0);
    pWindow->Release();
    if (!pButton)
    {
        fprintf(stderr, "no button \"%s\" in \"%s\"\n", label.c_str(), title.c_str());
        return 1;
    }
    const HRESULT hr = pButton->accDoDefaultAction(Self());
    pButton->Release();
    return hr == S_OK ? 0 : 1;
}

int Close(long role, const std::string& title)
{
    IAccessible* pWindow = WindowObject(role, title);
    if (!pWindow)
        return 1;
    if (IAccessible* pButton = Walk(pWindow, std::string(), 0))
        pButton->Release();
    const std::string action = Text(&IAccessible::get_accDefaultAction, pWindow);
    HRESULT hr = E_FAIL;
    if (action == "Close")
        hr = pWindow->accDoDefaultAction(Self());
    else
        fprintf(stderr, "the window's default action is \"%s\", not \"Close\"\n", action.c_str());
    pWindow->Release();
    return hr == S_OK ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "press" && argc == 5) && !(command == "close" && argc == 4))
    {
        fprintf(stderr, "usage: win32_accessible_reader press client|alert TITLE LABEL\n"
                        "       win32_accessible_reader close client|alert TITLE\n");
        return 2;
    }
    CoInitialize(nullptr);
    const long role = std::string(argv[2]) == "alert" ? ROLE_SYSTEM_ALERT : ROLE_SYSTEM_CLIENT;
    const int status = command == "press" ? Press(role, argv[3], argv[4]) : Close(role, argv[3]);
    CoUninitialize();
    return status;
}
