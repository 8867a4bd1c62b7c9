#pragma once
#include "XGuiTypes.h"

// One picture, owned.
class XPic
{
  public:
    XPic() : m_cx(0), m_cy(0), m_hPic(nullptr) {}
    virtual ~XPic();
    XPic(const XPic&) = delete;
    XPic& operator=(const XPic&) = delete;

    // Loads the named picture of the program (a platform's picture file or resource). A
    // picture that cannot be found or decoded leaves the object empty; the result says
    // whether a picture is held.
    bool Load(const char* name);
    // Loads nothing: whether a picture is held.
    bool LoadPath(const char* path);
    HPIC GetHandle() const { return m_hPic; }
    bool Exist() const { return m_hPic != nullptr; }
    void GetPicSize(int* cx, int* cy) const;

    // The folder in which Load finds picture files (the program's own folder until set), on
    // platforms whose pictures are files. A folder that does not fit is refused. On X11 the
    // pictures are PNG files named by Load's text; on Windows they are bitmap resources of the
    // program, Load's name a resource number (MAKEINTRESOURCE), and SetFolder always refuses.
    static bool SetFolder(const char* folder);

  private:
    void Release();
    // Frees m_hPic, which is set.
    void NativeFree();

    int m_cx;
    int m_cy;
    HPIC m_hPic;
};
