// Win32 half of QorMutex: a critical section (not recursive in use: the class never locks twice).
#include "QorMutex.h"

#include <new>
#include <windows.h>

QorMutex::~QorMutex()
{
    if (!m_mutex)
        return;
    DeleteCriticalSection(m_mutex);
    delete m_mutex;
}

bool QorMutex::MutexInit()
{
    if (m_mutex)
        return true;
    QOR_MUTEX* mutex = new (std::nothrow) CRITICAL_SECTION;
    if (!mutex)
        return false;
    InitializeCriticalSection(mutex);
    m_mutex = mutex;
    return true;
}

void QorMutex::MutexLock()
{
    if (m_mutex)
        EnterCriticalSection(m_mutex);
}

void QorMutex::MutexUnlock()
{
    if (m_mutex)
        LeaveCriticalSection(m_mutex);
}
