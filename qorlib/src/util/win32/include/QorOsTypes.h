#pragma once

// The platform types that the utility classes hold, without the Windows headers: the handle of
// a thread (which Win32 waits for and closes), and a critical section, known here by name only.
struct _RTL_CRITICAL_SECTION;
typedef void* QOR_THREAD_ID;
typedef _RTL_CRITICAL_SECTION QOR_MUTEX;
