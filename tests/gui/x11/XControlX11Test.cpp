// XControl with a background picture from a PNG file, as the X11 half loads it.
#include <string>

#include "ControlTestX11.h"
#include "TempFolder.h"
#include "WindowTest.h"
#include "XPic.h"

using namespace guitest;
using namespace ctltest;

TEST_F(ShownWindowTest, BackgroundPictureReplacesTheFill)
{
    TempFolder temp;
    const std::string folder = temp.Path();
    ASSERT_TRUE(WritePng(folder + "/back.png", 8, 8, XColor(0, 255, 0, 255)));
    ASSERT_TRUE(XPic::SetFolder(folder.c_str()));

    TestControl* c = new TestControl(&window, XRect(50, 50, 69, 69), "c", nullptr);
    c->SetBackColor(XColor(200, 0, 0, 255));
    EXPECT_FALSE(c->SetBackPic("none.png"));
    c->Redraw();
    EXPECT_EQ(Str(Pixel(&window, 52, 52)), Str(XColor(200, 0, 0, 255)));
    ASSERT_TRUE(c->SetBackPic("back.png"));
    c->Redraw();
    EXPECT_EQ(Str(Pixel(&window, 52, 52)), Str(XColor(0, 255, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 57, 57)), Str(XColor(0, 255, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 58, 58)),
              Str(XColor(200, 0, 0, 255))); // no fill: the old pixels stay
}
