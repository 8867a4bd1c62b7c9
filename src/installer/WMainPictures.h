#pragma once

// The installer window's pictures and icon, named as the platform's XPic::Load and
// XWindow::SetIcon take them.
extern const char* const kBackPicture;    // the window's background, 545 x 300
extern const char* const kWarningPicture; // the alert's background, 460 x 120
extern const int kIcon;
