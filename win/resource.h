// The numbers of the program's resources, shared by quenzar.rc and the code that loads them.
#define QZ_BITMAP_ALERT 101
#define QZ_BITMAP_BACK 102
#define QZ_ICON 103
