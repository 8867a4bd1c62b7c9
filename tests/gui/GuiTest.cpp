/*
 * Holds the platform-independent parts of the test helpers: colour text, a click made of a press
 * and a release, the logging handlers of TestWindow and TestControl, and Join. Each handler
 * appends one entry in a fixed text form, so a test can compare a whole sequence of events as one
 * string. TestWindow writes to its own log, while TestControl puts its name in front and writes to
 * a log it is given, which several controls can share. Flags on each object decide what a handler
 * answers, such as whether a press or a key is taken, a drag accepted or a command sent.
 */
#include "GuiTest.h"

#include <sstream>

#include "XFourCC.h"

namespace guitest
{
// Formats the colour as "(r,g,b,a)" for failure messages; white comes out as "(255,255,255,255)".
std::string Str(const XColor& c)
{
    std::ostringstream s;
    s << "(" << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << ")";
    return s.str();
}

void Click(XWindow* pWindow, int x, int y, long button)
{
    // Press and release happen at the same point with the same button; Release takes no modifier
    // keys, so only the press carries them.
    Press(pWindow, x, y, button);
    Release(pWindow, x, y, button);
}

// ---- TestWindow

void TestWindow::OnShow()
{
    log.push_back("show");
    // Message 5 is posted rather than handled here, so it waits in the queue until Pump or
    // RunUntil dispatches it after the show.
    if (bPostOnShow)
        XMessenger::PostWindowMsg(GetHandle(), 5, 0, 0);
}

void TestWindow::OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    // Entries take the form "command 3 0 0", the text the keyboard tests compare against.
    log.push_back("command " + std::to_string(dwId) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam));
    // The command is logged before closing, so "command" always comes before "close" in the log.
    if (bCloseOnCommand)
        Close(true);
}

void TestWindow::OnMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    log.push_back("message " + std::to_string(dwId) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam));
}

bool TestWindow::OnKeyDown(long key, long modKeys)
{
    log.push_back("key " + std::to_string(key) + " " + std::to_string(modKeys));
    // Answering false reports the key as not handled by the window.
    return false;
}

bool TestWindow::OnMouseDown(long x, long y, long button, long keys)
{
    log.push_back("window down " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(button) + " " + std::to_string(keys));
    // The answer to a press comes from bWantMouse alone; the entry is logged either way.
    return bWantMouse;
}

void TestWindow::OnMouseMove(long x, long y, long)
{
    log.push_back("window move " + std::to_string(x) + "," + std::to_string(y));
}

void TestWindow::OnMouseUp(long x, long y, long button)
{
    log.push_back("window up " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(button));
}

void TestWindow::OnControlMouseDown(long command)
{
    log.push_back("control down " + std::to_string(command));
}

void TestWindow::OnControlMouseUp(long command)
{
    log.push_back("control up " + std::to_string(command));
}

void TestWindow::OnClose()
{
    log.push_back("close");
}

// ---- TestControl

void TestControl::Add(const std::string& entry)
{
    // A control with no log records nothing; otherwise each entry becomes "<name> <entry>".
    if (m_pLog)
        m_pLog->push_back(m_name + " " + entry);
}

void TestControl::OnDraw(XDrawLib* pDraw)
{
    // Every call is counted, even when nothing is painted.
    draws++;
    // The control paints its local rectangle only when its fill is not transparent, so it can
    // count draws without covering what lies beneath.
    if (!fill.IsTransparent())
        pDraw->FillSolidRect(GetLocalRect(), fill, 0);
}

bool TestControl::OnMouseDown(long x, long y, long button, long keys)
{
    Add("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button) + " " +
        std::to_string(keys));
    return bTakePress;
}

void TestControl::OnMouseMove(long x, long y, long)
{
    Add("move " + std::to_string(x) + "," + std::to_string(y));
}

void TestControl::OnMouseUp(long x, long y, long button)
{
    Add("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button));
    // The "up" entry is logged before the command is sent.
    if (bCommandOnUp)
        Command(0, 0);
}

bool TestControl::OnKeyDown(long key, long modKeys)
{
    Add("key " + std::to_string(key) + " " + std::to_string(modKeys));
    return bTakeKeys;
}

void TestControl::OnRubberBand(XRect& rc)
{
    Add("band " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" +
        std::to_string(rc.right) + "," + std::to_string(rc.bottom));
}

bool TestControl::OnXDrag(int x, int y, intptr_t, intptr_t)
{
    Add("xdrag " + std::to_string(x) + "," + std::to_string(y));
    // Whether a drag is accepted comes from bDropTarget, but OnXDrop always answers true.
    return bDropTarget;
}

bool TestControl::OnXDrop(int x, int y, intptr_t wParam, intptr_t lParam)
{
    Add("xdrop " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(wParam) +
        " " + std::to_string(lParam));
    return true;
}

void TestControl::OnValueChanged(int value)
{
    Add("int " + std::to_string(value));
    // The value is logged first, and then the base handler still runs, so the control keeps its
    // normal behaviour.
    XControl::OnValueChanged(value);
}

void TestControl::OnValueChanged(float value)
{
    Add("float " + std::to_string(value));
    XControl::OnValueChanged(value);
}

// Entries are joined with " | ", and an empty log gives ""; for example {"a", "b"} gives "a | b".
std::string Join(const Log& log)
{
    std::string s;
    for (const std::string& entry : log)
        s += (s.empty() ? "" : " | ") + entry;
    return s;
}
} // namespace guitest
