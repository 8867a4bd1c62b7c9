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
// A byte that belongs to no UTF-8 sequence is drawn (as U+FFFD) and measured.
constexpr bool kInvalidBytesDrawn = true;
// The cases that place text to the pixel hold the X11 half's layout (the Mac OS X table's
// baselines, a left inset of 2, right justification).
constexpr bool kTextLayoutChecked = true;
constexpr const char* kTextLayoutReason = "";
} // namespace platform
} // namespace guitest
