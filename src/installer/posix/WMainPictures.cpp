// The POSIX half of the installer's pictures: PNG files beside the program.
#include "WMainPictures.h"

const char* const kBackPicture = "tessary_back.png";
const char* const kWarningPicture = "warning.png";
const int kIcon = 103;
