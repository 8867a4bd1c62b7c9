// The Win32 half of Installation: the licence page's log entry is a marker line.
#include "Installation.h"

void Installation::LogLicense()
{
    Log("*** Display the license ***\r\n");
}
