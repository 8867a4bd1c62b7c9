/*
 * Tests QorThread's lifecycle through Worker, whose OnRun counts its runs, records IsRunning,
 * opens the inside gate and can wait on the release gate. This lets the test thread act while the
 * worker is surely inside OnRun. Flags are set before Start and read on the worker thread; atomics
 * carry results back. Each test ends with Join, directly or in the destructor, before asserting on
 * results. The last tests check that QorMutex keeps two threads' increments of one counter from
 * being lost.
 */
#include "Gate.h"
#include "QorMutex.h"
#include "QorThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{

// Sets a flag when destroyed, to see that a check point unwinds OnRun's locals.
struct Witness
{
    explicit Witness(std::atomic<bool>& flag) : m_flag(flag) {}
    ~Witness() { m_flag.store(true); }
    std::atomic<bool>& m_flag;
};

class Worker : public QorThread
{
  public:
    // Joins here so the worker thread has ended before the gates and atomics it touches are
    // destroyed.
    ~Worker() override { Join(); }

    std::atomic<int> starts{0};
    std::atomic<int> runs{0};
    std::atomic<bool> sawRunning{false};
    std::atomic<bool> passedCheckPoint{false};
    std::atomic<bool> unwound{false};
    bool waitForGate = false;
    bool checkPoint = false;
    Gate release;
    Gate inside;

  protected:
    void OnThreadStart() override { starts++; }
    void OnRun() override
    {
        // Made first so its destructor sets unwound however OnRun leaves, by returning or by
        // ending at the check point.
        Witness witness(unwound);
        runs++;
        sawRunning.store(IsRunning());
        // Opened after sawRunning is stored, so a test waiting on inside sees that value already
        // set.
        inside.Open();
        if (waitForGate)
            release.WaitOpen();
        if (checkPoint)
            CheckPoint();
        passedCheckPoint.store(true);
    }
};

TEST(QorThread, RunningFromStartUntilOnRunReturns)
{
    Worker w;
    w.waitForGate = true;
    EXPECT_FALSE(w.IsRunning());
    ASSERT_TRUE(w.Start(555, 0));
    // With waitForGate the worker now holds until release opens, so IsRunning is read while OnRun
    // is certainly under way.
    w.inside.WaitOpen();
    EXPECT_TRUE(w.IsRunning());
    w.release.Open();
    w.Join();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_TRUE(w.sawRunning.load());
    EXPECT_EQ(1, w.runs.load());
}

TEST(QorThread, AShortRunIsSeenRunning)
{
    // OnRun returns at once here; 50 runs check that even a run this short still sees IsRunning
    // true.
    for (int i = 0; i < 50; i++)
    {
        Worker w;
        ASSERT_TRUE(w.Start(i, 0));
        w.Join();
        EXPECT_TRUE(w.sawRunning.load()) << i;
        EXPECT_FALSE(w.IsRunning());
    }
}

TEST(QorThread, SecondStartIsRefused)
{
    Worker w;
    w.waitForGate = true;
    ASSERT_TRUE(w.Start(1, 0));
    // The first thread is held in OnRun, so the second Start finds it running and must return
    // false.
    EXPECT_FALSE(w.Start(2, 0));
    EXPECT_EQ(1, w.starts.load()); // OnThreadStart not called again
    w.release.Open();
    w.Join();
    EXPECT_EQ(1, w.runs.load());
}

TEST(QorThread, AFinishedThreadStartsAgain)
{
    Worker w;
    ASSERT_TRUE(w.Start(1, 0));
    w.Join();
    ASSERT_TRUE(w.Start(2, 0));
    w.Join();
    EXPECT_EQ(2, w.runs.load());
    EXPECT_EQ(2, w.starts.load());
}

TEST(QorThread, StopEndsTheThreadAtTheCheckPoint)
{
    Worker w;
    w.waitForGate = true;
    w.checkPoint = true;
    ASSERT_TRUE(w.Start(1, 0));
    w.inside.WaitOpen();
    // The worker is held before its check point; opening release lets it reach CheckPoint, which
    // must end it without setting passedCheckPoint and with the Witness destroyed.
    w.Stop();
    w.release.Open();
    w.Join();
    EXPECT_FALSE(w.passedCheckPoint.load());
    EXPECT_TRUE(w.unwound.load());
    EXPECT_FALSE(w.IsRunning());
}

TEST(QorThread, StopBeforeStartIsForgotten)
{
    Worker w;
    w.checkPoint = true;
    // A Stop with no thread is expected to be cleared by Start, so the run passes its check point.
    w.Stop();
    ASSERT_TRUE(w.Start(1, 0));
    w.Join();
    EXPECT_TRUE(w.passedCheckPoint.load());
}

TEST(QorThread, CheckPointOutsideTheWorkerDoesNothing)
{
    Worker w;
    w.Stop();
    w.CheckPoint(); // this thread is not the worker: it must go on
    SUCCEED();
}

TEST(QorThread, KillMarksFinishedAndEndsAtTheNextCheckPoint)
{
    Worker w;
    w.waitForGate = true;
    w.checkPoint = true;
    ASSERT_TRUE(w.Start(1, 0));
    w.inside.WaitOpen();
    // IsRunning must read false at once, while the thread is still held; it then ends at its check
    // point.
    w.Kill();
    EXPECT_FALSE(w.IsRunning());
    w.release.Open();
    w.Join();
    EXPECT_FALSE(w.passedCheckPoint.load());
}

TEST(QorThread, FinishMeMarksFinished)
{
    Worker w;
    w.waitForGate = true;
    ASSERT_TRUE(w.Start(1, 0));
    w.inside.WaitOpen();
    w.FinishMe(false);
    EXPECT_FALSE(w.IsRunning());
    // A new one starts only once the old thread has left (Start refuses rather than waits).
    w.release.Open();
    // Start refuses until the old thread has left OnRun, so this spins until it succeeds.
    while (!w.Start(2, 0))
        std::this_thread::yield();
    w.Join();
    EXPECT_EQ(2, w.runs.load());
}

TEST(QorThread, PriorityGivesOneThread)
{
    // Each priority, including values well off zero, must still give exactly one run.
    for (int priority : {0, 5, -5})
    {
        Worker w;
        ASSERT_TRUE(w.Start(1, priority)) << priority;
        w.Join();
        EXPECT_EQ(1, w.runs.load()) << priority;
    }
}

TEST(QorThread, JoinWithoutAThreadReturns)
{
    Worker w;
    w.Join();
    EXPECT_FALSE(w.IsRunning());
}

// Ends without Join in the subclass: the base reaps the finished thread.
class Quick : public QorThread
{
  protected:
    void OnRun() override {}
};

TEST(QorThread, AFinishedThreadNeedsNoJoin)
{
    Quick q;
    ASSERT_TRUE(q.Start(1, 0));
    // Quick's destructor does not join; this only waits for IsRunning to drop before the base
    // destructor runs.
    while (q.IsRunning())
        std::this_thread::yield();
}

class Counter : public QorThread
{
  public:
    Counter(QorMutex& mutex, long& total) : m_mutex(mutex), m_total(total) {}
    ~Counter() override { Join(); }

  protected:
    void OnRun() override
    {
        // Two threads each add 20000, so 40000 at the end holds only if every increment was made
        // under the lock.
        for (int i = 0; i < 20000; i++)
        {
            m_mutex.MutexLock();
            m_total++;
            m_mutex.MutexUnlock();
        }
    }

  private:
    QorMutex& m_mutex;
    long& m_total;
};

TEST(QorMutex, GuardsACounter)
{
    QorMutex mutex;
    ASSERT_TRUE(mutex.MutexInit());
    // A second MutexInit on the same mutex must also succeed.
    EXPECT_TRUE(mutex.MutexInit());
    long total = 0;
    Counter a(mutex, total), b(mutex, total);
    ASSERT_TRUE(a.Start(1, 0));
    ASSERT_TRUE(b.Start(2, 0));
    a.Join();
    b.Join();
    EXPECT_EQ(40000, total);
}

TEST(QorMutex, LockBeforeInitIsHarmless)
{
    QorMutex mutex;
    mutex.MutexLock();
    mutex.MutexUnlock();
    SUCCEED();
}

} // namespace
