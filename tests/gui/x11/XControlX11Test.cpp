// XControl with a background picture from a PNG file, as the X11 half loads it.
#include <cairo.h>

#include <string>

#include "WindowTest.h"
#include "TempFolder.h"
#include "XPic.h"

using namespace guitest;

TEST_F(ShownWindowTest, BackgroundPictureReplacesTheFill)
{
    TempFolder temp;
    const std::string folder = temp.Path();
    std::string path = folder + "/back.png";
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(png);
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);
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
