#pragma once
#include "XControl.h"
#include "XPic.h"

// A push button: a bevelled face with its label or picture; its value is its pressed state
// (0 released, 1 pressed), which follows the pointer while the mouse is held. A release while
// pressed sends the command number. With the focus, Space and Return (or keypad Enter) press
// it and Left and Right move the focus to the next button of its row; a "&" in the label marks
// its mnemonic (XMnemonic), underlined while the window shows mnemonics.
class XButton : public XControl
{
  public:
    XButton(XNode* pParent, XRect rcControl, long id);

    // The picture shown instead of the label, and the one shown while pressed (optional).
    void SetPic(const char* iPic, const char* iPicDown);

    void OnDraw(XDrawLib* pDraw) override;
    bool OnMouseDown(long x, long y, long button, long keys) override;
    void OnMouseMove(long x, long y, long keys) override;
    void OnMouseUp(long x, long y, long button) override;
    bool OnKeyDown(long key, long modKeys) override;
    void OnMnemonic() override;
    // Inside the bevel.
    XRect FocusRect() const override;
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleButton; }
    bool HasAccessibleAction() const override { return true; }

  protected:
    XRect m_rcButton;
    XPic m_pic[2];

  private:
    bool IsPressed() { return GetValueInt() == 1; }
    void DrawLabel(XDrawLib* pDraw, const XRect& rcLocal, int shift);
    // The nearest button of the same row (same parent, rows overlapping) to the left or right
    // that can take the focus; null when there is none.
    XButton* RowNeighbour(bool bRight);
};
