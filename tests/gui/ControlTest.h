#pragma once
// Helpers of the control tests: pictures written on the fly and searches over a window's image.
#include <cairo.h>

#include <functional>
#include <string>

#include "GuiTest.h"

namespace ctltest
{
// A PNG of one opaque colour.
inline bool WritePng(const std::string& path, int cx, int cy, XColor c)
{
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    cairo_t* cr = cairo_create(png);
    cairo_set_source_rgb(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    bool bWritten = cairo_surface_write_to_png(png, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(png);
    return bWritten;
}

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
