#pragma once
#include <string>

#include "XControl.h"

// A line of link text: blue, red while a press on it is held, underlined while the mouse is
// over it. A release, wherever it happens, sends the command number; the receiver opens the
// address. With the focus, Return does what a click does.
class XNetLink : public XControl
{
  public:
    XNetLink(XNode* pParent, XRect rcControl, long id);

    // The address the receiver opens, for a screen reader to tell.
    void SetUrl(const char* url) { m_url = url ? url : ""; }
    const std::string& GetUrl() const { return m_url; }

    void OnDraw(XDrawLib* pDraw) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    bool OnMouseDown(long x, long y, long button, long keys) override;
    void OnMouseUp(long x, long y, long button) override;
    bool OnKeyDown(long key, long modKeys) override;
    // The whole rectangle: the text leaves no room inside it.
    XRect FocusRect() const override { return GetLocalRect(); }
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleLink; }
    std::string AccessibleUrl() const override { return m_url; }
    bool HasAccessibleAction() const override { return true; }

  protected:
    bool m_bOver;
    std::string m_url;
};
