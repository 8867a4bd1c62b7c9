// The Win32 half of XPic: pictures are bitmap resources of the program, named by number.
#include "XPic.h"

#include <windows.h>

void XPic::NativeFree()
{
    DeleteObject(m_hPic);
}

bool XPic::SetFolder(const char*)
{
    // The pictures are inside the program.
    return false;
}

bool XPic::Load(const char* name)
{
    Release();
    // The name is a resource number made into a pointer (MAKEINTRESOURCE); a text names none.
    if (!name || !IS_INTRESOURCE(name))
        return false;
    const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    HANDLE hImage = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                               LR_DEFAULTCOLOR);
    BITMAP bitmap;
    if (!hImage || !GetObjectW(hImage, sizeof bitmap, &bitmap))
    {
        if (hImage)
            DeleteObject(hImage);
        return false;
    }
    m_hPic = static_cast<HBITMAP>(hImage);
    m_cx = bitmap.bmWidth;
    m_cy = bitmap.bmHeight;
    return true;
}
