// XDrawLib with pictures from PNG files, as the X11 half loads them.
#include <cairo.h>

#include <string>

#include "DrawLibTest.h"
#include "TempFolder.h"
#include "XPic.h"

using namespace guitest;

TEST_F(DrawLibTest, PicturesByNameFromTheirFolder)
{
    TempFolder temp;
    const std::string folder = temp.Path();
    std::string path = folder + "/half.png";
    // Left half opaque blue, right half transparent.
    cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 4);
    cairo_t* cr = cairo_create(png);
    cairo_set_source_rgba(cr, 0, 0, 1, 1);
    cairo_rectangle(cr, 0, 0, 5, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The PNG is written with cairo itself: 10 by 4 pixels, the first 5 columns opaque blue and
    // the rest left transparent.
    ASSERT_EQ(cairo_surface_write_to_png(png, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(png);

    ASSERT_TRUE(XPic::SetFolder(folder.c_str()));
    XPic pic;
    EXPECT_FALSE(pic.Exist());
    ASSERT_TRUE(pic.Load("half.png"));
    int cx = 0, cy = 0;
    pic.GetPicSize(&cx, &cy);
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(cy, 4);
    // LoadPath is expected to succeed here and fail at the end with the same path. Its result
    // follows the last Load's outcome, not the path given.
    EXPECT_TRUE(pic.LoadPath("/anything"));

    lib->FillSolidRect(XRect(0, 0, 30, 30), kRed, 0);
    // Drawn at (3, 2), the blue covers x 3 to 7 and y 2 to 5. Pixel x 8 is the transparent half
    // and y 6 lies below the picture, so both keep the red fill.
    lib->DrawPic(&pic, 3, 2);
    EXPECT_EQ(Str(Pixel(&window, 3, 2)), Str(XColor(0, 0, 255, 255)));
    EXPECT_EQ(Str(Pixel(&window, 7, 5)), Str(XColor(0, 0, 255, 255)));
    EXPECT_EQ(Str(Pixel(&window, 8, 5)), Str(kRed)); // transparent part shows what was below
    EXPECT_EQ(Str(Pixel(&window, 3, 6)), Str(kRed));

    EXPECT_FALSE(pic.Load("missing.png"));
    EXPECT_FALSE(pic.Exist());
    EXPECT_FALSE(pic.LoadPath("/anything"));
    std::string notPng = folder + "/bad.png";
    FILE* f = fopen(notPng.c_str(), "w");
    fputs("not a picture", f);
    fclose(f);
    // A .png file that holds text is refused like a missing one.
    EXPECT_FALSE(pic.Load("bad.png"));
    std::string tooLong(5000, 'a');
    // A 5000-character folder name is refused.
    EXPECT_FALSE(XPic::SetFolder(tooLong.c_str()));
}
