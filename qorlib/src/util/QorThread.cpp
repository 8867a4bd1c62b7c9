#include "QorThread.h"

namespace
{

// Marks the thread finished when Run leaves, also when a check point unwinds it.
class FinishOnExit
{
  public:
    explicit FinishOnExit(std::atomic<bool>& running) : m_running(running) {}
    ~FinishOnExit() { m_running.store(false); }

  private:
    std::atomic<bool>& m_running;
};

} // namespace

bool QorThread::Start(long userId, int priority)
{
    if (m_bRunning.load())
        return false;
    // The thread that ran before may still be leaving; reap it before its exit can be
    // mistaken for the new thread's.
    Join();
    if (m_bRunning.exchange(true))
        return false;
    m_userId = userId;
    m_stopit.store(0);
    OnThreadStart();
    if (NativeStart(priority))
        return true;
    m_bRunning.store(false);
    return false;
}

void QorThread::Run()
{
    FinishOnExit finish(m_bRunning);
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
