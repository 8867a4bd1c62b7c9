// A window that Windows moves to a monitor of another DPI (WM_DPICHANGED): the content area takes
// the new scale's size at the place Windows suggests, is drawn again at that scale with sharp
// edges, and takes clicks where it now shows its controls.
#include <windows.h>

#include <algorithm>

#include "GuiTest.h"
#include "XButton.h"
#include "XScale.h"

using namespace guitest;

namespace
{
// The content area's size on the screen.
SIZE ContentSize(HWND hWindow)
{
    RECT rc = {};
    GetClientRect(hWindow, &rc);
    return SIZE{rc.right, rc.bottom};
}

// n screen pixels from (x, y) on in steps of (dx, dy).
std::vector<XColor> Pixels(XWindow* pWindow, int x, int y, int dx, int dy, int n)
{
    std::vector<XColor> px;
    for (int i = 0; i < n; i++)
        px.push_back(ScreenPixel(pWindow, x + i * dx, y + i * dy));
    return px;
}
} // namespace

TEST(XWindowScale, AWindowMovedToAnotherDpiTakesItsSizeDrawsSharpAndTakesClicks)
{
    TestWindow window(0, 200, 60);
    const XRect rcButton(10, 10, 99, 29);
    XButton* pButton = new XButton(&window, rcButton, 3);
    pButton->SetLabel("Decline");
    window.Show();
    Pump();
    HWND hWindow = window.GetHandle();
    // At scale 1: the button's outer and inner edges, and its face's shades on a row through it
    // and near its bottom (the lowest one only beside the edges).
    const XColor outer = ScreenPixel(&window, rcButton.right, 16);
    const XColor inner = ScreenPixel(&window, rcButton.right - 1, 16);
    const std::vector<XColor> faces = {
        ScreenPixel(&window, rcButton.right - 2, 16), ScreenPixel(&window, 90, rcButton.bottom - 2),
        ScreenPixel(&window, rcButton.left + 1, rcButton.bottom - 1)};
    ASSERT_EQ(Str(outer), Str(ScreenPixel(&window, 90, rcButton.bottom)));
    ASSERT_EQ(Str(inner), Str(ScreenPixel(&window, 90, rcButton.bottom - 1)));
    ASSERT_NE(Str(outer), Str(inner));

    for (int dpi : {120, 144, 168, 192, 240, 288, 96})
    {
        SCOPED_TRACE(dpi);
        const XScale scale = XScale::OfDpi(dpi);
        auto at = [&](long v) { return (int)scale.ToScreen(v); };
        // Windows suggests a frame around the content at its new size, somewhere else.
        RECT suggested = {30, 40, 30 + at(200), 40 + at(60)};
        AdjustWindowRectEx(&suggested, (DWORD)GetWindowLongPtrW(hWindow, GWL_STYLE), FALSE,
                           (DWORD)GetWindowLongPtrW(hWindow, GWL_EXSTYLE));
        SendMessageW(hWindow, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), (LPARAM)&suggested);
        // Drawn again before anything else is asked of it.
        EXPECT_TRUE(GetUpdateRect(hWindow, nullptr, FALSE));
        UpdateWindow(hWindow);
        Pump();
        EXPECT_FALSE(GetUpdateRect(hWindow, nullptr, FALSE));

        const SIZE size = ContentSize(hWindow);
        EXPECT_EQ(at(200), size.cx);
        EXPECT_EQ(at(60), size.cy);
        RECT frame = {};
        GetWindowRect(hWindow, &frame);
        EXPECT_EQ(suggested.left, frame.left);
        EXPECT_EQ(suggested.top, frame.top);
        // The toolkit still sees its own size.
        EXPECT_EQ(200, window.GetScreenRect().Width());
        EXPECT_EQ(60, window.GetScreenRect().Height());

        // The button's right and bottom edges: as thick as the scale's whole part, the outer
        // one outermost, every pixel an edge's colour or a shade of the face.
        const int thick = scale.LineThickness();
        const int right = at(rcButton.right + 1) - 1, bottom = at(rcButton.bottom + 1) - 1;
        const int n = right - at(rcButton.right - 3) + 1;
        for (const std::vector<XColor>& edge :
             {Pixels(&window, right, at(16), -1, 0, n), Pixels(&window, at(90), bottom, 0, -1, n)})
        {
            int outers = 0, inners = 0;
            for (int i = 0; i < n; i++)
            {
                EXPECT_TRUE(edge[i] == outer || edge[i] == inner ||
                            std::count(faces.begin(), faces.end(), edge[i]))
                    << i << ": " << Str(edge[i]);
                outers += edge[i] == outer;
                inners += edge[i] == inner;
            }
            for (int i = 0; i < thick; i++)
                EXPECT_EQ(Str(outer), Str(edge[i])) << i;
            EXPECT_EQ(thick, outers);
            EXPECT_EQ(thick, inners);
        }

        // A click in the middle of the button as the screen shows it presses it.
        window.log.clear();
        Press(&window, at(55), at(20));
        Release(&window, at(55), at(20));
        Pump();
        EXPECT_EQ(1, std::count(window.log.begin(), window.log.end(), "command 3 0 0"));
        // And its last screen pixel belongs to it, the next one does not.
        window.log.clear();
        Press(&window, right, bottom);
        Release(&window, right, bottom);
        Press(&window, right + 1, bottom);
        Release(&window, right + 1, bottom);
        Pump();
        EXPECT_EQ(1, std::count(window.log.begin(), window.log.end(), "command 3 0 0"));
    }
}
