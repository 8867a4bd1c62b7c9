/*
 * Builds a modal message box inside one pane that fills the window: the constructor makes the
 * pane, AddTitle and AddLabel put the title and message text on it, and AddButton adds up to
 * kMaxButtons buttons. Each button records its command number in m_btnCmd by position. A click
 * reaches OnCommand, which remembers which position was pressed and closes the window. ShowModal
 * then looks up that position's number, so the buttons must be added before ShowModal runs.
 */
#include "XAlert.h"

#include "XButton.h"
#include "XPane.h"
#include "XText.h"
#include "XTextBox.h"

XAlert::XAlert(long cx, long cy)
    : XWindow(0, 0, kCentred | kPlain), m_pPane(nullptr), m_btnCmd(), m_btnCount(0), m_iButton(0)
{
    SetSize(cx, cy);
    m_pPane = new XPane(this, XRect(0, 0, 0, 0));
    m_pPane->SetBackColor(XColor(200, 200, 210, 255));
    m_pPane->SetGridColor(XColor(210, 210, 220, 255));
    m_pPane->SetFramColor(XColor(0, 0, 0, 255));
}

bool XAlert::SetBackground(const char* hPic)
{
    return m_pPane->SetBackPic(hPic);
}

void XAlert::AddTitle(const char* title)
{
    XTextBox* pTitle = new XTextBox(m_pPane, XRect(100, 10, -10, 30), 0);
    pTitle->SetTransparent();
    pTitle->SetTextColor(XColor(0, 0, 0, 255));
    pTitle->SetJustify(-1);
    pTitle->SetTextFont(2);
    pTitle->SetLabel(title);
    // A null title is kept as an empty accessible name instead of being stored as a null pointer.
    m_heading = title ? title : "";
}

void XAlert::AddLabel(const char* label)
{
    XText* pText = new XText(m_pPane, XRect(100, 35, -10, -36));
    pText->SetTransparent();
    pText->SetTextColor(XColor(0, 0, 0, 255));
    pText->SetLabel(label);
    m_message = label ? label : "";
}

bool XAlert::AddButton(const char* label, long left, long right, long id)
{
    if (m_btnCount >= kMaxButtons)
        return false;
    // m_iButton starts at 0, the first button, and only id 1 moves it, so the id-1 button is what
    // ShowModal returns when the box closes without a click.
    if (id == 1)
        m_iButton = m_btnCount;
    m_btnCmd[m_btnCount++] = id;
    // The button sends its position, counted from 1; OnCommand maps it back to its number.
    XButton* pButton = new XButton(m_pPane, XRect((int)left, -30, (int)right, -10), m_btnCount);
    pButton->SetLabel(label);
    if (id == 0)
        SetCancel(pButton);
    if (id == 1)
        SetDefault(pButton);
    // The keyboard starts on the default button, or on the first one without it.
    if (id == 1 || m_btnCount == 1)
        FocusControl(pButton);
    return true;
}

long XAlert::ShowModal(HWINDOW hParent)
{
    XWindow::ShowModal(hParent);
    // Example: buttons added with ids 5, 1, 0 give m_btnCmd {5, 1, 0} and m_iButton 1; clicking
    // the third sends dwId 3, so m_iButton becomes 2 and this returns 0.
    return m_btnCount > 0 ? m_btnCmd[m_iButton] : 0;
}

void XAlert::OnCreate() {}

void XAlert::OnCommand(unsigned long dwId, intptr_t, intptr_t)
{
    // Any other command id still closes the box, but keeps the earlier choice.
    if (dwId >= 1 && dwId <= (unsigned long)m_btnCount)
        m_iButton = (long)dwId - 1;
    Close(true);
}
