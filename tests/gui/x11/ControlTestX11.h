#pragma once
// Pictures for the X11 control tests: PNG files written on the fly.
#include <cairo.h>

#include <string>

#include "ControlTest.h"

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

} // namespace ctltest
