// The Win32 half of XPic: pictures are bitmap resources of the program, named by number; the
// same picture at twice the size is number + 2000.
#include "XPic.h"

#include <windows.h>

#include "XWindowNative.h"

namespace
{
// The number of a bitmap at twice the size: its own number plus this.
const WORD kTwiceTheSize = 2000;
} // namespace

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
    // Above scale 1 the picture at twice the size, when the program has it, drawn at half its
    // size in pixels (so filtered down or up to the scale).
    int density = 1;
    HANDLE hImage = nullptr;
    if (!XWindowNative::SystemScale().IsOne())
        hImage = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id + kTwiceTheSize),
                            IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    if (hImage)
        density = 2;
    else
        hImage = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0,
                            LR_DEFAULTCOLOR);
    BITMAP bitmap;
    if (!hImage || !GetObjectW(hImage, sizeof bitmap, &bitmap))
    {
        if (hImage)
            DeleteObject(hImage);
        return false;
    }
    m_hPic = static_cast<HBITMAP>(hImage);
    m_cx = bitmap.bmWidth / density;
    m_cy = bitmap.bmHeight / density;
    return true;
}
