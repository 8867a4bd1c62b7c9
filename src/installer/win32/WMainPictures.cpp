// The Win32 half of the installer's pictures: resources of the program, by number.
#include "WMainPictures.h"

#include <windows.h>

#include "resource.h"

const char* const kBackPicture = MAKEINTRESOURCEA(QZ_BITMAP_BACK);
const char* const kWarningPicture = MAKEINTRESOURCEA(QZ_BITMAP_ALERT);
const int kIcon = QZ_ICON;
