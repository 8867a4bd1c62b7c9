#include "XText.h"

#include <algorithm>

#include "XDrawLib.h"
#include "XFourCC.h"

namespace
{
// Room left for the scroll bar when the text does not fit.
const int kScrollBarRoom = 14;
// The line pitch of the word wrap: one step of the arrow keys.
const int kLineStep = 16;
} // namespace

XText::XText(XNode* pParent, XRect rcControl) : XControl(pParent, rcControl, 0)
{
    m_colorText = XColor(0, 0, 0, 255);
}

std::string XText::AccessibleText()
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    const char* label = GetLabel();
    return label ? label : "";
}

void XText::OnDraw(XDrawLib* pDraw)
{
    const char* label = GetLabel();
    if (!label)
        return;
    pDraw->SetTextColor(m_colorText);
    XRect rcText = GetLocalRect();
    int height = pDraw->DrawTextSize(label, rcText);
    if (height >= rcText.Height())
    {
        pDraw->FillSolidRect(rcText, m_colorBack, 0);
        rcText.right -= kScrollBarRoom;
        pDraw->SetTextColor(m_colorText);
    }
    int used = pDraw->DrawTextBox(label, rcText);
    SetFullSize(20, used);
}

bool XText::OnKeyDown(long key, long)
{
    // A page keeps one line of the last one in sight.
    const int page = std::max(m_rcControl.Height() - kLineStep, kLineStep);
    const struct
    {
        long key;
        int to;
    } moves[] = {
        {XFourCC("kArU"), m_yDrawOffset - kLineStep},
        {XFourCC("kArD"), m_yDrawOffset + kLineStep},
        {XFourCC("kPgU"), m_yDrawOffset - page},
        {XFourCC("kPgD"), m_yDrawOffset + page},
        {XFourCC("kHom"), 0},
        {XFourCC("kEnd"), m_yFullSize},
    };
    for (const auto& move : moves)
        if (key == move.key)
        {
            ScrollTo(move.to);
            return true;
        }
    return false;
}
