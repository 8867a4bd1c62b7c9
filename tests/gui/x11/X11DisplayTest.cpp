#include <gtest/gtest.h>

#include "X11Display.h"

TEST(X11Display, ScaleFromTheEnvironmentAndTheScreensResources)
{
    struct Case
    {
        const char* gdkScale;  // null: not set
        const char* resources; // null: none
        int scale;
    } cases[] = {
        {nullptr, nullptr, 1},
        {nullptr, "Xft.dpi:\t96\n", 1},
        {nullptr, "Xft.dpi:\t143.9\n", 1},
        {nullptr, "Xft.dpi:\t144\n", 2},
        {nullptr, "Xcursor.size: 24\nXft.dpi: 192\nXft.antialias: 1\n", 2},
        {nullptr, "Xcursor.size: 48\n", 1},
        {"2", nullptr, 2},
        {"3", nullptr, 2}, // drawn at the largest scale there is
        {"1", "Xft.dpi:\t192\n", 1},
        {"", "Xft.dpi:\t192\n", 2},  // empty: not set
        {"x", "Xft.dpi:\t192\n", 2}, // no number: not set
        {"0", nullptr, 1},
        {"2x", nullptr, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.scale, X11Display::ChooseScale(c.gdkScale, c.resources))
            << (c.gdkScale ? c.gdkScale : "unset") << " / " << (c.resources ? c.resources : "none");
}
