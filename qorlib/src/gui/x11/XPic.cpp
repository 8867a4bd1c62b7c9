/*
 * Loads PNG pictures as cairo image surfaces from a picture folder, which SetFolder sets and which
 * otherwise is the running program's own folder. Load first releases any held picture and builds
 * the folder path. On a screen whose scale is not one, it tries the "@2x" variant and gives it
 * device scale 2, then falls back to the plain name. The stored size is in the picture's own
 * units, so a 2x file reports half its pixel size; NativeFree destroys the surface.
 */
#include "XPic.h"

#include <cairo.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "QorPath.h"
#include "QorString.h"
#include "X11Display.h"

namespace
{
// While this is empty, including after SetFolder(""), Load falls back to the program's folder.
char g_folder[PATH_MAX] = "";

// The folder of the running program, with its final "/".
bool ProgramFolder(char* folder, size_t size)
{
    const std::string path = QorProgramPath();
    const size_t slash = path.rfind('/');
    return slash != std::string::npos &&
           QorStrCopyWhole(folder, size, path.substr(0, slash + 1).c_str());
}

// The PNG file name in folder; null when it cannot be read.
cairo_surface_t* LoadPng(const char* folder, const char* name)
{
    char path[PATH_MAX];
    if (!QorStrCopyWhole(path, sizeof path, folder) || !QorStrAppendWhole(path, sizeof path, name))
        return nullptr;
    cairo_surface_t* pImage = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(pImage) == CAIRO_STATUS_SUCCESS)
        return pImage;
    cairo_surface_destroy(pImage);
    return nullptr;
}
} // namespace

void XPic::NativeFree()
{
    cairo_surface_destroy(m_hPic);
}

bool XPic::SetFolder(const char* folder)
{
    char copy[PATH_MAX];
    if (!folder || !QorStrCopyWhole(copy, sizeof copy, folder))
        return false;
    size_t n = strlen(copy);
    // A folder not ending in "/" gets one, so a file name can be appended to it directly.
    if (n > 0 && copy[n - 1] != '/' && !QorStrAppendWhole(copy, sizeof copy, "/"))
        return false;
    return QorStrCopyWhole(g_folder, sizeof g_folder, copy);
}

bool XPic::Load(const char* name)
{
    Release();
    if (!name || !*name)
        return false;
    char path[PATH_MAX];
    bool bPath = g_folder[0] ? QorStrCopyWhole(path, sizeof path, g_folder)
                             : ProgramFolder(path, sizeof path);
    if (!bPath)
        return false;
    // Above scale 1 "name@2x.png", drawn at half its size in pixels (so filtered down or up to
    // the scale), when the program has it.
    int density = 1;
    cairo_surface_t* pImage = nullptr;
    if (!X11Display::Get().GetScale().IsOne())
    {
        std::string file = name;
        size_t dot = file.rfind('.');
        file.insert(dot == std::string::npos ? file.size() : dot, "@2x");
        pImage = LoadPng(path, file.c_str());
        if (pImage)
        {
            density = 2;
            cairo_surface_set_device_scale(pImage, density, density);
        }
    }
    if (!pImage)
        pImage = LoadPng(path, name);
    if (!pImage)
        return false;
    m_hPic = pImage;
    m_cx = cairo_image_surface_get_width(pImage) / density;
    m_cy = cairo_image_surface_get_height(pImage) / density;
    return true;
}
