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
constexpr int kBaseline[4] = {13, 11, 13, 16};
// A byte that belongs to no UTF-8 sequence is drawn (as U+FFFD) and measured.
// Under wine such a byte adds no width to the text (the Win32 half counts on U+FFFD).
constexpr bool kInvalidBytesDrawn = false;
// The cases that place text to the pixel hold the X11 half's layout (the Mac OS X table's
// baselines, a left inset of 2, right justification). The Win32 half places GDI text by its cell
// (a left inset of 4, no right justification, other widths): its own expectations are still
// to be written.
constexpr bool kTextLayoutChecked = false;
constexpr const char* kTextLayoutReason = "GDI text placement has no expectations of its own yet";
} // namespace platform
} // namespace guitest
