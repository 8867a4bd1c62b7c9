// A thread marked finished while it is still inside OnRun, and a lock used without MutexInit.
#include "Gate.h"
#include "QorMutex.h"
#include "QorThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace
{

// A worker without check points: it leaves OnRun only when released. Its gates live outside
// it, since a test may destroy the object while the thread waits.
class Lingering : public QorThread
{
  public:
    Lingering(Gate& inside, Gate& release) : m_inside(inside), m_release(release) {}

  protected:
    void OnRun() override
    {
        // Nothing of the object is touched once the test may have destroyed it.
        Gate& release = m_release;
        m_inside.Open();
        release.WaitOpen();
    }

  private:
    Gate& m_inside;
    Gate& m_release;
};

TEST(QorThread, StartAfterKillRefusesInsteadOfWaiting)
{
    for (bool kill : {true, false})
    {
        Gate inside, release;
        Lingering worker(inside, release);
        ASSERT_TRUE(worker.Start(1, 0));
        inside.WaitOpen();
        if (kill)
            worker.Kill();
        else
            worker.FinishMe(true);
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_FALSE(worker.Start(2, 0)) << (kill ? "Kill" : "FinishMe");
        release.Open();
        worker.Join();
        EXPECT_TRUE(worker.Start(3, 0)) << "once the thread has left";
        worker.Join();
    }
}

TEST(QorThread, DestructorAfterFinishMeDoesNotWait)
{
    // Everything the thread touches outlives the test: the object is destroyed while the
    // thread still waits inside OnRun.
    static Gate inside, release;
    alignas(Lingering) static unsigned char storage[sizeof(Lingering)];
    Lingering* worker = new (storage) Lingering(inside, release);
    ASSERT_TRUE(worker->Start(1, 0));
    inside.WaitOpen();
    worker->FinishMe(false);
    worker->~Lingering();
    release.Open();
    SUCCEED();
}

TEST(QorMutex, LocksWithoutMutexInit)
{
    QorMutex mutex;
    mutex.MutexLock();
    std::atomic<bool> entered{false};
    std::thread other(
        [&]
        {
            mutex.MutexLock();
            entered.store(true);
            mutex.MutexUnlock();
        });
    // Time for the other thread to pass a lock that does not hold it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered.load());
    mutex.MutexUnlock();
    other.join();
    EXPECT_TRUE(entered.load());
}

} // namespace
