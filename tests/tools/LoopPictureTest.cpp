// The loop's picture as make-product's contact sheet shows it: the tempo in its corner always,
// an orange frame only when its tempo reading was a close call.
#include "LoopPicture.h"
#include "TempFolder.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Wraps a cairo surface loaded from a PNG so the test can read single pixels; the destructor
// releases the surface.
struct Pixels
{
    cairo_surface_t* png;
    explicit Pixels(const std::string& path)
        : png(cairo_image_surface_create_from_png(path.c_str()))
    {
    }
    ~Pixels() { cairo_surface_destroy(png); }
    // Pixels are four bytes wide and rows are stride bytes apart. Masking with 0xFFFFFF drops the
    // top byte and leaves red, green and blue in bits 16–23, 8–15 and 0–7.
    uint32_t At(int x, int y) const
    {
        const unsigned char* data = cairo_image_surface_get_data(png);
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(png) +
                                                  x * 4) &
               0xFFFFFF;
    }
    // Orange here means red above 0xE0, green strictly between 0x70 and 0xA0, and blue below 0x30.
    bool Orange(int x, int y) const
    {
        const uint32_t p = At(x, y);
        return ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0x70 && ((p >> 8) & 0xFF) < 0xA0 &&
               (p & 0xFF) < 0x30;
    }
    // Dark text pixels within a box.
    int Dark(int x0, int y0, int x1, int y1) const
    {
        // Counts pixels whose low (blue) byte is under 0x60; x1 and y1 are exclusive bounds.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += (At(x, y) & 0xFF) < 0x60 ? 1 : 0;
        return n;
    }
};
} // namespace

TEST(LoopPicture, ShowsTheTempoAndFramesOnlyACloseCall)
{
    const struct
    {
        const char* doubt;
        bool framed;
    } cases[] = {{"", false}, {"tempo close: 8 or 16 beats?", true}};
    // An empty doubt must leave the picture unframed, and a close-call message must frame it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doubt);
        TempFolder dir;
        LoopPicture picture;
        picture.tempo = 97500;
        picture.ticks = 61440;
        picture.channels.assign(1, std::vector<float>(44100));
        for (size_t i = 0; i < picture.channels[0].size(); ++i)
            picture.channels[0][i] = 0.01f * float(std::sin(double(i) / 20.0));
        picture.sliceStarts = {0};
        picture.doubt = c.doubt;
        std::string error;
        ASSERT_TRUE(picture.Write((dir / "l.png").c_str(), 400, 100, error)) << error;
        const Pixels png(dir / "l.png");
        ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png.png));
        // In the 400 by 100 picture, the box is the top-right 100 by 14 pixels, and more than 20
        // dark pixels there count as the tempo text.
        EXPECT_GT(png.Dark(300, 0, 400, 14), 20) << "the tempo in the top right corner";
        // The three probes sit near the top, right and bottom edges, and they must be orange
        // together or not at all.
        EXPECT_EQ(c.framed, png.Orange(200, 2));
        EXPECT_EQ(c.framed, png.Orange(398, 50));
        EXPECT_EQ(c.framed, png.Orange(200, 97));
    }
}
