/*
 * Releases the held picture on destruction, freeing the native handle only when one is set and
 * zeroing the size.
 */
#include "XPic.h"

XPic::~XPic()
{
    Release();
}

void XPic::Release()
{
    if (m_hPic)
        NativeFree();
    m_hPic = nullptr;
    m_cx = 0;
    m_cy = 0;
}

bool XPic::LoadPath(const char*)
{
    // Loads nothing; only reports whether a picture is held.
    return Exist();
}

void XPic::GetPicSize(int* cx, int* cy) const
{
    *cx = m_cx;
    *cy = m_cy;
}
