#include "QorThread.h"

namespace
{

// Marks the thread finished and gone when Run leaves, also when a check point unwinds it.
class FinishOnExit
{
  public:
    FinishOnExit(std::atomic<bool>& running, std::atomic<bool>& alive)
        : m_running(running), m_alive(alive)
    {
    }
    ~FinishOnExit()
    {
        m_running.store(false);
        m_alive.store(false);
    }

  private:
    std::atomic<bool>& m_running;
    std::atomic<bool>& m_alive;
};

} // namespace

bool QorThread::Start(long userId, int priority)
{
    // A thread marked finished by Kill or FinishMe may never leave OnRun: refuse rather than
    // wait for it.
    if (m_bRunning.load() || m_bAlive.load())
        return false;
    // The thread that ran before has left Run and is ending; reap it before its exit can be
    // mistaken for the new thread's.
    Join();
    if (m_bRunning.exchange(true))
        return false;
    m_userId = userId;
    m_stopit.store(0);
    m_bAlive.store(true);
    OnThreadStart();
    if (NativeStart(priority))
        return true;
    m_bAlive.store(false);
    m_bRunning.store(false);
    return false;
}

void QorThread::Run()
{
    FinishOnExit finish(m_bRunning, m_bAlive);
    OnRun();
}

void QorThread::FinishMe(bool)
{
    m_bRunning.store(false);
}

void QorThread::Kill()
{
    if (!m_bRunning.load())
        return;
    Stop();
    FinishMe(true);
}
