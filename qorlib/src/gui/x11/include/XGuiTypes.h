#pragma once

// The platform types that the toolkit's classes hold. Each platform folder has its own version.

// A native window: the X window id.
typedef unsigned long HWINDOW;
// A drawing context: a Cairo context.
typedef struct _cairo* HDRAW;
// A picture: a Cairo image surface.
typedef struct _cairo_surface* HPIC;
// A reference to a platform drop; nothing on X, where file drops are not taken.
typedef void* HDROP;
// What a screen reader reaches through AT-SPI2: an ATK object.
typedef struct _AtkObject* HACCESSIBLE;

// What a drawing library holds besides its context: the font kind (0 to 3) text is laid out in;
// the window's image is the X half's.
struct XDrawNative
{
    long kind;
};
