#include "QorThread.h"

#include <cerrno>
#include <cxxabi.h>
#include <sched.h>
#include <time.h>

namespace
{

// The QorThread whose worker is the calling thread, so that CheckPoint ends only that one.
thread_local QorThread* t_current = nullptr;

} // namespace

QorThread::QorThread()
    : m_userId(0), m_threadId(), m_bRunning(false), m_stopit(0), m_bAlive(false), m_bJoinable(false)
{
}

QorThread::~QorThread()
{
    if (!m_bJoinable)
        return;
    // A thread that has left Run is reaped; one still inside (running, or marked finished by
    // Kill or FinishMe) is left alone, as the owner should have ended and joined it.
    if (m_bAlive.load())
        pthread_detach(m_threadId);
    else
        pthread_join(m_threadId, nullptr);
}

bool QorThread::NativeStart(int priority)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (priority != 0)
    {
        int policy = SCHED_OTHER;
        struct sched_param param;
        pthread_getschedparam(pthread_self(), &policy, &param);
        int low = sched_get_priority_min(policy);
        int high = sched_get_priority_max(policy);
        param.sched_priority = priority < low ? low : priority > high ? high : priority;
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, policy);
        pthread_attr_setschedparam(&attr, &param);
    }
    int rc = pthread_create(&m_threadId, &attr, ThreadProc, this);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return false;
    m_bJoinable = true;
    return true;
}

void* QorThread::ThreadProc(void* arg)
{
    QorThread* thread = static_cast<QorThread*>(arg);
    t_current = thread;
    thread->Run();
    return nullptr;
}

void QorThread::CheckPoint()
{
    // pthread_exit unwinds the worker's stack, so OnRun's locals are destroyed and Run marks
    // the thread finished on the way out.
    if (t_current == this && m_stopit.load() > 0)
        pthread_exit(nullptr);
}

// A forced unwind carries no object, so its handler's reference is bound to none: the null check
// of the sanitizer must not take that for a fault.
__attribute__((no_sanitize("null"))) void QorThread::RethrowThreadExit()
{
    try
    {
        throw;
    }
    catch (abi::__forced_unwind&)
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
    pthread_join(m_threadId, nullptr);
    m_bJoinable = false;
}

void QorThread::Wait(int ms)
{
    if (ms <= 0)
        return;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (long)(ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}
