/*
 * Keeps only SetFrame's top flag; when it is set, OnDraw draws a dark grey line across the
 * control's top row.
 */
#include "XPane.h"

#include "XDrawLib.h"

XPane::XPane(XNode* pParent, XRect rcControl) : XControl(pParent, rcControl, 0), m_bFrameTop(false)
{
    SetClassName("XPane");
}

void XPane::SetFrame(bool, bool bTop, bool, bool)
{
    m_bFrameTop = bTop;
}

void XPane::OnDraw(XDrawLib* pDraw)
{
    if (!m_bFrameTop)
        return;
    XRect rcLocal = GetLocalRect();
    pDraw->SetPenColor(XColor(50, 50, 50, 255));
    pDraw->MoveTo(rcLocal.left, rcLocal.top);
    pDraw->LineTo(rcLocal.right, rcLocal.top);
}
