#pragma once
// The X11 half's expectations where the halves must differ: Cairo blends colours by their alpha
// and "Liberation Sans" has the Mac OS X table's baselines.

namespace guitest
{
namespace platform
{
// A fill with alpha between 0 and 255 is blended with what is below it.
constexpr bool kBlendsAlpha = true;
// DrawTextSize's bottom for the font kinds 0 to 3.
constexpr int kBaseline[4] = {9, 7, 9, 12};
} // namespace platform
} // namespace guitest
