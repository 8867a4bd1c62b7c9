/*
 * Moves, grows and compares rectangles in place. Expand with a negative d pulls every edge inward
 * by that much.
 */
#include "XRect.h"

void XRect::Offset(int dx, int dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void XRect::Expand(int d)
{
    left -= d;
    right += d;
    top -= d;
    bottom += d;
}

bool XRect::operator==(const XRect& rc) const
{
    return left == rc.left && right == rc.right && top == rc.top && bottom == rc.bottom;
}
