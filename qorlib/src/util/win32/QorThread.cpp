// Win32 half of QorThread: a thread of the C runtime with a relative Win32 priority.
#include "QorThread.h"

#include <process.h>
#include <windows.h>

namespace
{

// The QorThread whose worker is the calling thread, so that CheckPoint ends only that one.
thread_local QorThread* t_current = nullptr;

// Thrown by CheckPoint and caught by the thread procedure: Win32 has no call that ends a thread
// and unwinds its stack, so the unwinding is the C++ one.
struct ThreadExit
{
};

} // namespace

QorThread::QorThread()
    : m_userId(0), m_threadId(nullptr), m_bRunning(false), m_stopit(0), m_bAlive(false),
      m_bJoinable(false)
{
}

QorThread::~QorThread()
{
    // The handle is closed either way: a running thread goes on without it.
    if (m_bJoinable)
        CloseHandle(m_threadId);
}

bool QorThread::NativeStart(int priority)
{
    unsigned id = 0;
    uintptr_t handle = _beginthreadex(
        nullptr, 0,
        [](void* arg) -> unsigned
        {
            ThreadProc(arg);
            return 0;
        },
        this, CREATE_SUSPENDED, &id);
    if (handle == 0)
        return false;
    m_threadId = reinterpret_cast<QOR_THREAD_ID>(handle);
    m_bJoinable = true;
    // Lowest, below normal, above normal, highest; any other value keeps the normal priority.
    if (priority == THREAD_PRIORITY_LOWEST || priority == THREAD_PRIORITY_BELOW_NORMAL ||
        priority == THREAD_PRIORITY_ABOVE_NORMAL || priority == THREAD_PRIORITY_HIGHEST)
        SetThreadPriority(m_threadId, priority);
    ResumeThread(m_threadId);
    return true;
}

void* QorThread::ThreadProc(void* arg)
{
    QorThread* thread = static_cast<QorThread*>(arg);
    t_current = thread;
    try
    {
        thread->Run();
    }
    catch (const ThreadExit&)
    {
    }
    return nullptr;
}

void QorThread::CheckPoint()
{
    if (t_current == this && m_stopit.load() > 0)
        throw ThreadExit();
}

void QorThread::RethrowThreadExit()
{
    try
    {
        throw;
    }
    catch (const ThreadExit&)
    {
        throw;
    }
    catch (...)
    {
    }
}

void QorThread::Join()
{
    if (!m_bJoinable || t_current == this)
        return;
    WaitForSingleObject(m_threadId, INFINITE);
    CloseHandle(m_threadId);
    m_threadId = nullptr;
    m_bJoinable = false;
}

void QorThread::Wait(int ms)
{
    if (ms > 0)
        Sleep((DWORD)ms);
}
