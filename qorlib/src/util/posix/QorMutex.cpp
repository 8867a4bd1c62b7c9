/*
 * Owns a pthread mutex created on demand: MutexInit allocates and initializes it once, lock and
 * unlock do nothing until it exists, and the destructor destroys and frees it.
 */
#include "QorMutex.h"

#include <new>

QorMutex::~QorMutex()
{
    if (!m_mutex)
        return;
    pthread_mutex_destroy(m_mutex);
    delete m_mutex;
}

bool QorMutex::MutexInit()
{
    if (m_mutex)
        return true;
    QOR_MUTEX* mutex = new (std::nothrow) QOR_MUTEX;
    if (!mutex)
        return false;
    if (pthread_mutex_init(mutex, nullptr) != 0)
    {
        delete mutex;
        return false;
    }
    m_mutex = mutex;
    return true;
}

void QorMutex::MutexLock()
{
    if (m_mutex)
        pthread_mutex_lock(m_mutex);
}

void QorMutex::MutexUnlock()
{
    if (m_mutex)
        pthread_mutex_unlock(m_mutex);
}
