#pragma once
#include "QorError.h"

#include <cstdint>

// An exclusive lock on a whole file, held until Unlock or the object's end (or the process's
// end, which the system sees to). One process at a time holds it; a second one is refused at
// once, never kept waiting.
class QorFileLock
{
  public:
    QorFileLock();
    ~QorFileLock();
    QorFileLock(const QorFileLock&) = delete;
    QorFileLock& operator=(const QorFileLock&) = delete;

    enum Result
    {
        kLocked,  // this object holds the lock
        kBusy,    // another process holds it
        kFailed   // the lock file cannot be created or opened: Error() says why
    };
    // Creates the file at path when missing and takes the lock.
    Result Lock(const char* path);
    void Unlock();
    QorErr Error() const { return m_error; }

  private:
    // Platform half.
    Result NativeLock(const char* path);
    void NativeUnlock();

    intptr_t m_handle; // the open lock file; -1 for none
    QorErr m_error;
};
