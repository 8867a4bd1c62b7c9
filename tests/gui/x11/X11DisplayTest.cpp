/*
 * Checks X11Display::ChooseScale, which picks a scale factor from GDK_SCALE, GDK_DPI_SCALE and the
 * screen's resource string. Per the table, a whole-number GDK_SCALE wins over Xft.dpi, and
 * GDK_DPI_SCALE multiplies it (2 × 1.25 = 2.5). Without GDK_SCALE, Xft.dpi is divided by 96 and
 * rounded to a quarter with halves rounding up, so 108 gives 1.125 and then 1.25, while 107.9
 * gives 1. Results are held between 1 and 3, and an empty, fractional or non-numeric GDK_SCALE
 * counts as unset or gives 1.
 */
#include <gtest/gtest.h>

#include "X11Display.h"

TEST(X11Display, ScaleFromTheEnvironmentAndTheScreensResources)
{
    struct Case
    {
        const char* gdkScale;    // null: not set
        const char* gdkDpiScale; // null: not set
        const char* resources;   // null: none
        double scale;
    } cases[] = {
        {nullptr, nullptr, nullptr, 1},
        {nullptr, nullptr, "Xft.dpi:\t96\n", 1},
        {nullptr, nullptr, "Xft.dpi:\t108\n", 1.25}, // 1.125: halves round up
        {nullptr, nullptr, "Xft.dpi:\t107.9\n", 1},
        {nullptr, nullptr, "Xft.dpi:\t120\n", 1.25},
        {nullptr, nullptr, "Xft.dpi:\t143.9\n", 1.5},
        {nullptr, nullptr, "Xft.dpi:\t144\n", 1.5},
        {nullptr, nullptr, "Xft.dpi:\t168\n", 1.75},
        {nullptr, nullptr, "Xcursor.size: 24\nXft.dpi: 192\nXft.antialias: 1\n", 2},
        {nullptr, nullptr, "Xft.dpi:\t240\n", 2.5},
        {nullptr, nullptr, "Xft.dpi:\t288\n", 3},
        {nullptr, nullptr, "Xft.dpi:\t384\n", 3}, // held to 3
        {nullptr, nullptr, "Xft.dpi:\t72\n", 1},  // and to 1
        {nullptr, nullptr, "Xcursor.size: 48\n", 1},
        {"2", nullptr, nullptr, 2},
        {"3", nullptr, nullptr, 3},
        {"4", nullptr, nullptr, 3},
        {"1", nullptr, "Xft.dpi:\t192\n", 1}, // GDK_SCALE before Xft.dpi
        {"", nullptr, "Xft.dpi:\t192\n", 2},  // empty: not set
        {"x", nullptr, "Xft.dpi:\t192\n", 2}, // no number: not set
        {"0", nullptr, nullptr, 1},
        {"2x", nullptr, nullptr, 1},
        {"1.5", nullptr, nullptr, 1}, // GDK_SCALE is a whole number
        {"1", "1.5", nullptr, 1.5},
        {"2", "1.25", nullptr, 2.5},
        {nullptr, "1.25", "Xft.dpi:\t96\n", 1.25},
        {nullptr, "1.5", nullptr, 1.5},
        {"1", "0.5", nullptr, 1},
        {"1", "-2", nullptr, 1},
        {"1", "", "Xft.dpi:\t192\n", 1},
        {"1", "1.5x", nullptr, 1},
    };
    // EXPECT_EQ on doubles is exact; this holds because each expected factor is a multiple of a
    // quarter, which a double represents exactly. The message names the three inputs, since a row
    // has no name of its own.
    for (const Case& c : cases)
        EXPECT_EQ(c.scale, X11Display::ChooseScale(c.gdkScale, c.gdkDpiScale, c.resources).Factor())
            << (c.gdkScale ? c.gdkScale : "unset") << " / "
            << (c.gdkDpiScale ? c.gdkDpiScale : "unset") << " / "
            << (c.resources ? c.resources : "none");
}
