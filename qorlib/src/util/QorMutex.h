#pragma once
#include "QorOsTypes.h"

// A lock (not recursive), created with the object so that it locks even when MutexInit is
// never called.
class QorMutex
{
  public:
    QorMutex() : m_mutex(nullptr) { MutexInit(); }
    ~QorMutex();
    QorMutex(const QorMutex&) = delete;
    QorMutex& operator=(const QorMutex&) = delete;

    // Creates the lock unless it exists; false when it could not be made (only when memory
    // ran out at construction and still does).
    bool MutexInit();
    // Lock and unlock; both do nothing when the lock could not be made.
    void MutexLock();
    void MutexUnlock();

  private:
    QOR_MUTEX* m_mutex;
};
