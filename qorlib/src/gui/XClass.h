#pragma once
#include <memory>
#include <string>

#include "XColor.h"

// The five colour parts of a control.
enum CONTROL_PART
{
    back = 0,
    grid = 1,
    fore = 2,
    fram = 3,
    text = 4
};

// A named colour class: the parts it sets recolour every control of that name.
class XClass
{
  public:
    explicit XClass(const char* name);
    virtual ~XClass();
    XClass(const XClass&) = delete;
    XClass& operator=(const XClass&) = delete;

    // Exact, case-sensitive comparison.
    bool HasName(const char* name) const;

    void SetColor(CONTROL_PART part, XColor color);
    void SetBackColor(XColor c) { SetColor(back, c); }
    void SetGridColor(XColor c) { SetColor(grid, c); }
    void SetForeColor(XColor c) { SetColor(fore, c); }
    void SetFramColor(XColor c) { SetColor(fram, c); }
    void SetTextColor(XColor c) { SetColor(text, c); }

    // False, and out left as it was, when the class does not set the part.
    bool GetColor(CONTROL_PART part, XColor* out) const;
    bool GetBackColor(XColor* out) const { return GetColor(back, out); }
    bool GetGridColor(XColor* out) const { return GetColor(grid, out); }
    bool GetForeColor(XColor* out) const { return GetColor(fore, out); }
    bool GetFramColor(XColor* out) const { return GetColor(fram, out); }
    bool GetTextColor(XColor* out) const { return GetColor(text, out); }

    const char* GetName() const { return m_name.c_str(); }
    void SetNext(XClass* pNext) { m_pNext = pNext; }
    XClass* GetNext() const { return m_pNext; }

    // The lists of classes that the application and each window own.
    static XClass* FindInList(XClass* pFirst, const char* name);
    // The class of that name, appended at the end of the list when missing.
    static XClass* NewInList(XClass** ppFirst, const char* name);
    static void ReleaseList(XClass** ppFirst);

  private:
    std::string m_name;
    // Null for the parts the class does not set.
    std::unique_ptr<XColor> m_color[5];
    XClass* m_pNext;
};
