/*
 * Wraps the platform lock so that a held lock is released before each new attempt and at
 * destruction.
 */
#include "QorFileLock.h"

QorFileLock::QorFileLock() : m_handle(-1), m_error(QorErr::kNone) {}

QorFileLock::~QorFileLock()
{
    Unlock();
}

QorFileLock::Result QorFileLock::Lock(const char* path)
{
    Unlock();
    m_error = QorErr::kNone;
    if (!path)
    {
        m_error = QorErr::kPathTooLong;
        return kFailed;
    }
    return NativeLock(path);
}

void QorFileLock::Unlock()
{
    if (m_handle != -1)
        NativeUnlock();
    m_handle = -1;
}
