#pragma once
// Helpers of the control tests: pictures written on the fly and searches over a window's image.
#include <functional>
#include <string>

#include "GuiTest.h"

namespace ctltest
{
// The smallest rectangle holding every pixel of rc (window coordinates) that matches; its
// left is greater than its right when none does.
inline XRect Find(XWindow* pWindow, XRect rc, const std::function<bool(const XColor&)>& match)
{
    XRect box(rc.right + 1, rc.bottom + 1, rc.left - 1, rc.top - 1);
    for (int y = rc.top; y <= rc.bottom; y++)
        for (int x = rc.left; x <= rc.right; x++)
            if (match(guitest::Pixel(pWindow, x, y)))
            {
                box.left = x < box.left ? x : box.left;
                box.right = x > box.right ? x : box.right;
                box.top = y < box.top ? y : box.top;
                box.bottom = y > box.bottom ? y : box.bottom;
            }
    return box;
}

inline bool Found(const XRect& box)
{
    return box.left <= box.right;
}

// Pixels that differ from the colour.
inline std::function<bool(const XColor&)> Not(XColor c)
{
    return [c](const XColor& px) { return !(px == c); };
}
} // namespace ctltest
