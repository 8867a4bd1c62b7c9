/*
 * Builds closed polygons in a fixed array. Each shape first clears the polygon and ends by
 * repeating its first point.
 */
#include "XRegn.h"

#include "XRect.h"

bool XRegn::AddPoint(int x, int y)
{
    if (m_nPoints >= kMaxPoints)
        return false;
    m_point[m_nPoints][0] = x;
    m_point[m_nPoints][1] = y;
    m_nPoints++;
    return true;
}

bool XRegn::GetPoint(int i, int* x, int* y) const
{
    if (i < 0 || i >= m_nPoints)
        return false;
    *x = m_point[i][0];
    *y = m_point[i][1];
    return true;
}

void XRegn::CreateDownArrow(XRect* rc)
{
    int w = rc->Width() / 2;
    // The triangle is 2w wide and 2w high and centred vertically. A rect 9 wide and 12 high gives
    // w = 4 and starts 2 below the top.
    int y0 = rc->top + (rc->Height() - 2 * w) / 2;
    Clear();
    AddPoint(rc->left, y0);
    AddPoint(rc->left + 2 * w, y0);
    AddPoint(rc->left + w, y0 + 2 * w);
    AddPoint(rc->left, y0);
}

void XRegn::CreateOnglet(XRect* rc)
{
    Clear();
    // Each side climbs from a bottom corner to 4 pixels in, 2 below the top, and then bevels to 6
    // pixels in at the top.
    AddPoint(rc->left, rc->bottom);
    AddPoint(rc->left + 4, rc->top + 2);
    AddPoint(rc->left + 6, rc->top);
    AddPoint(rc->right - 6, rc->top);
    AddPoint(rc->right - 4, rc->top + 2);
    AddPoint(rc->right, rc->bottom);
    AddPoint(rc->left, rc->bottom);
}
