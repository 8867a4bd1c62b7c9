#pragma once
// The drawing library's tests: a shown window with a drawing pass open on a white page, and
// searches for ink.
#include "GuiTest.h"

namespace guitest
{
inline const XColor kWhite(255, 255, 255, 255);

// Whether a pixel of the white page has ink on it.
inline bool Inked(const XColor& c)
{
    return !(c == kWhite);
}
inline const XColor kRed(200, 0, 0, 255);

class DrawLibTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        window.Show();
        Pump();
        ASSERT_NE(window.GetHandle(), HWINDOW());
        lib = window.GetDrawLib();
        ASSERT_TRUE(lib->Open(window.GetWindowRect(), nullptr));
        lib->SetDrawRect(window.GetWindowRect());
        lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
    }
    void TearDown() override
    {
        while (lib && lib->GetHandle())
            lib->Close();
    }

    // True when the pixel is not the white background.
    bool Ink(int x, int y) { return !(Pixel(&window, x, y) == kWhite); }
    bool RowHasInk(int y, int left, int right)
    {
        for (int x = left; x <= right; x++)
            if (Ink(x, y))
                return true;
        return false;
    }
    bool ColumnHasInk(int x, int top, int bottom)
    {
        for (int y = top; y <= bottom; y++)
            if (Ink(x, y))
                return true;
        return false;
    }
    int FirstInkColumn(int left, int right, int top, int bottom)
    {
        for (int x = left; x <= right; x++)
            if (ColumnHasInk(x, top, bottom))
                return x;
        return -1;
    }
    int LastInkColumn(int left, int right, int top, int bottom)
    {
        for (int x = right; x >= left; x--)
            if (ColumnHasInk(x, top, bottom))
                return x;
        return -1;
    }

    TestWindow window{0, 300, 200};
    XDrawLib* lib = nullptr;
};
} // namespace guitest
