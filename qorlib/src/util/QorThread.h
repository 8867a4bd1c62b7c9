#pragma once
#include "QorOsTypes.h"

#include <atomic>

// Base of an object that owns one worker thread: a subclass supplies OnRun, Start runs it on a
// new thread. The destructor neither stops nor waits for the thread: the owner ends it and
// calls Join before destroying the object. After Kill or FinishMe the thread may still be
// inside OnRun; Start and the destructor never wait for it (only Join does).
class QorThread
{
  public:
    QorThread();
    virtual ~QorThread();
    QorThread(const QorThread&) = delete;
    QorThread& operator=(const QorThread&) = delete;

    // Starts OnRun on a new thread; false when one is running (also one marked finished by Kill
    // or FinishMe that has not left OnRun yet) or none could be created.
    // priority 0: default attributes. Otherwise, on POSIX, explicit scheduling with that
    // priority, kept within the range of the calling thread's policy; on Windows -2, -1, 1 and
    // 2 are the relative priorities lowest to highest and any other value keeps the normal
    // one. Start, Join and the destructor belong to the thread that owns the object.
    bool Start(long userId, int priority);
    // The thread's work: OnRun, then the thread counts as finished. Called on the new thread.
    void Run();
    // True from Start until OnRun returns (or the thread ends at a check point, or FinishMe).
    bool IsRunning() const { return m_bRunning.load(); }
    // Requests a stop; the thread notices it in CheckPoint.
    void Stop() { m_stopit.fetch_add(1); }
    // Called by OnRun from time to time: after a stop request the thread ends here, unwinding
    // OnRun's stack (a catch-all on the way must call RethrowThreadExit). Does nothing on any
    // other thread.
    void CheckPoint();
    // Called inside a catch-all handler (catch (...)) that may run on a worker: when the
    // exception being handled is a check point's unwinding, it goes on (rethrown); any other
    // returns and stays handled. Swallowing the unwinding would keep a stopped thread alive,
    // and on POSIX abort the process.
    static void RethrowThreadExit();
    // Marks the thread as finished; the argument is not used.
    void FinishMe(bool bAbort);
    // Waits until the last started thread has ended; returns at once when there is none.
    // Must not be called from the worker itself.
    void Join();
    // The calling thread sleeps ms milliseconds.
    void Wait(int ms);
    // A thread pauses only through its own body: these do nothing.
    void Suspend() {}
    void Resume() {}
    // Marks the thread as finished and requests a stop: it ends at its next check point. No
    // thread is ended by force, since that would skip its clean-up.
    void Kill();

  protected:
    virtual void OnRun() = 0;
    // Called by Start on the calling thread just before the thread is created.
    virtual void OnThreadStart() {}
    // For subclasses; the class never calls it.
    virtual void OnThreadFinish() {}

    long m_userId;
    QOR_THREAD_ID m_threadId;     // the last created thread, valid while m_bJoinable
    std::atomic<bool> m_bRunning; // the running state
    std::atomic<int> m_stopit;    // stop requests since the last Start
    std::atomic<bool> m_bAlive;   // the last started thread has not left Run yet
    bool m_bJoinable;             // a created thread not yet joined

  private:
    static void* ThreadProc(void* arg);
    // Platform half: creates the thread running ThreadProc at priority, sets m_threadId and
    // m_bJoinable; false when none could be created.
    bool NativeStart(int priority);
};
