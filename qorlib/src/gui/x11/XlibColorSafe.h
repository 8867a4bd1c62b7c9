#pragma once
// Xlib names a struct XColor, the name of the toolkit's colour class. Every file of this folder
// takes Xlib through this header, which gives Xlib's struct another name.
#define XColor XlibColor
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef XColor
