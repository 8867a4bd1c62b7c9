// The POSIX half of Installation: the licence page's log entry is the licence itself.
#include "Installation.h"

void Installation::LogLicense()
{
    Log("\r\n%s\r\n\r\n", m_license);
}
