// The numbers of the program's resources, shared by quenzar.rc and the code that loads them.
#define QZ_BITMAP_ALERT 101
#define QZ_BITMAP_BACK 102
#define QZ_ICON 103
// The two bitmaps at twice the size, for screens of a scale above 1: their numbers plus 2000.
#define QZ_BITMAP_ALERT_2X 2101
#define QZ_BITMAP_BACK_2X 2102
