#pragma once
// The installer's main window as its description lays it out, in the window's own coordinates
// at scale 1: the places the tests click and read from the screen.

// A rectangle, edges included.
struct Box
{
    int left;
    int top;
    int right;
    int bottom;

    constexpr int CentreX() const { return (left + right) / 2; }
    constexpr int CentreY() const { return (top + bottom) / 2; }
};

constexpr int kWindowCx = 545;
constexpr int kWindowCy = 300;

constexpr Box kLicenceBox = {10, 85, 464, 259};
// The licence box's first line of text, inside its frame.
constexpr Box kLicenceFirstLine = {11, 86, 463, 102};
constexpr Box kStatusLine = {20, 100, 524, 120};
constexpr Box kBar[2] = {{20, 140, 524, 160}, {20, 180, 524, 200}};
constexpr Box kLink = {10, 264, 140, 278};
constexpr Box kDecline = {344, 270, 434, 289};
// "Accept" on the licence page, then "Cancel" and "Done".
constexpr Box kRightButton = {444, 270, 534, 289};
// A row through the buttons' faces, below their edge.
constexpr int kButtonFaceY = 276;

// The message box, in its own coordinates: its size, its one button, the place of its message's
// text (its picture is to the left of it).
constexpr int kAlertCx = 460;
constexpr int kAlertCy = 120;
constexpr Box kAlertButton = {359, 89, 449, 109};
constexpr Box kAlertMessage = {100, 35, 450, 84};
