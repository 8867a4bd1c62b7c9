#include "XPic.h"

XPic::~XPic()
{
    Release();
}

bool XPic::LoadPath(const char*)
{
    return Exist();
}

void XPic::GetPicSize(int* cx, int* cy) const
{
    *cx = m_cx;
    *cy = m_cy;
}
