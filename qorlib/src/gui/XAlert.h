#pragma once
#include <string>

#include "XWindow.h"

class XPane;

// A modal box: a pane with a background picture, a bold title, a wrapped message and up to ten
// buttons along the bottom edge. ShowModal returns the number given with the button that
// closed it; a box closed by Enter without a default button or by Escape without a cancel
// button returns the button numbered 1, else the first button, and a box without buttons 0.
class XAlert : public XWindow
{
  public:
    enum
    {
        kMaxButtons = 10
    };

    XAlert(long cx, long cy);

    // The picture drawn at the top-left instead of the pane's colours.
    bool SetBackground(const char* hPic);
    void AddTitle(const char* title);
    void AddLabel(const char* label);
    // A button from 30 to 10 pixels above the bottom edge, horizontally from left to right
    // (negative values count from the right edge). id 1 makes it the default button (Enter),
    // id 0 the cancel button (Escape); the default button, or else the first, has the keyboard
    // focus. False, and nothing added, once ten buttons exist.
    bool AddButton(const char* label, long left, long right, long id);
    long ShowModal(HWINDOW hParent);

    void OnCreate() override;
    void OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam) override;
    // An alert named by its title and described by its message.
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleAlert; }
    std::string AccessibleName() const override { return m_heading; }
    std::string AccessibleDescription() const override { return m_message; }

  protected:
    XPane* m_pPane;
    long m_btnCmd[kMaxButtons];
    long m_btnCount;
    long m_iButton;

  private:
    std::string m_heading;
    std::string m_message;
};
