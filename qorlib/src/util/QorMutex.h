#pragma once
#include "QorOsTypes.h"

// A lock created on first MutexInit.
class QorMutex
{
  public:
    QorMutex() : m_mutex(nullptr) {}
    ~QorMutex();
    QorMutex(const QorMutex&) = delete;
    QorMutex& operator=(const QorMutex&) = delete;

    // Creates the lock (not recursive) unless it exists; false when it could not be made.
    bool MutexInit();
    // Lock and unlock; both do nothing before a successful MutexInit.
    void MutexLock();
    void MutexUnlock();

  private:
    QOR_MUTEX* m_mutex;
};
