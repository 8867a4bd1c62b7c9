#pragma once
#include "XControl.h"

// A block of word-wrapped text (the label); a vertical scroll bar appears when the wrapped text
// is taller than the control. With the focus (a tab stop only when the program makes it one),
// Up, Down, Page Up, Page Down, Home and End scroll it.
class XText : public XControl
{
  public:
    XText(XNode* pParent, XRect rcControl);

    void OnDraw(XDrawLib* pDraw) override;
    bool OnKeyDown(long key, long modKeys) override;
    // A read-only text whose content is the label; its name is not.
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleText; }
    std::string AccessibleName() override { return std::string(); }
    std::string AccessibleText() override;
};
