/*
 * Loads PNG pictures into cairo image surfaces from one folder. That folder is the one given to
 * SetFolder, which every XPic shares, or else the running program's own folder. Load releases any
 * earlier picture first, so a failed load leaves the object empty with a size of 0 by 0. The
 * destructor releases the surface as well.
 */
#include "XPic.h"

#include <cairo.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "QorPath.h"
#include "QorString.h"

namespace
{
// Stays empty until SetFolder succeeds, and then always ends with a slash.
char g_folder[PATH_MAX] = "";

// The folder of the running program, with its final "/".
bool ProgramFolder(char* folder, size_t size)
{
    const std::string path = QorProgramPath();
    const size_t slash = path.rfind('/');
    return slash != std::string::npos &&
           QorStrCopyWhole(folder, size, path.substr(0, slash + 1).c_str());
}
} // namespace

XPic::~XPic()
{
    Release();
}

void XPic::Release()
{
    if (m_hPic)
        cairo_surface_destroy(m_hPic);
    m_hPic = nullptr;
    m_cx = 0;
    m_cy = 0;
}

bool XPic::SetFolder(const char* folder)
{
    char copy[PATH_MAX];
    if (!folder || !QorStrCopyWhole(copy, sizeof copy, folder))
        return false;
    size_t n = strlen(copy);
    // Adds the slash so that names append directly: "/usr/pics" becomes "/usr/pics/". An empty
    // folder stays empty, so Load falls back to the program's folder.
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
    if (!bPath || !QorStrAppendWhole(path, sizeof path, name))
        return false;
    cairo_surface_t* pImage = cairo_image_surface_create_from_png(path);
    // On failure cairo returns an error surface rather than null, and that surface still has to be
    // destroyed.
    if (cairo_surface_status(pImage) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(pImage);
        return false;
    }
    m_hPic = pImage;
    m_cx = cairo_image_surface_get_width(pImage);
    m_cy = cairo_image_surface_get_height(pImage);
    return true;
}
