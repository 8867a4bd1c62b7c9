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
