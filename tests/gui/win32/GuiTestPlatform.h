#pragma once
// The Win32 half's expectations where the halves must differ: GDI paints colours opaque
// whatever their alpha, and "Arial" is measured by its cell.

namespace guitest
{
namespace platform
{
// A fill with alpha between 0 and 255 is blended with what is below it.
constexpr bool kBlendsAlpha = false;
// DrawTextSize's bottom for the font kinds 0 to 3: the cell's height less one.
constexpr int kBaseline[4] = {13, 11, 13, 17};
} // namespace platform
} // namespace guitest
