#pragma once
#include "SageFailure.h"
#include "SuiteCommit.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Puts closed suites in place one at a time, in the order given, on one thread of its own that
// lasts from Start to Stop.
class SuiteCloser
{
  public:
    SuiteCloser() = default;
    ~SuiteCloser() { Stop(); }
    SuiteCloser(const SuiteCloser&) = delete;
    SuiteCloser& operator=(const SuiteCloser&) = delete;

    // Starts the thread, once, and returns when it has taken its heap arena. A thread takes one
    // at its first allocation (glibc), and one just given up by a thread that ended would do:
    // the converter's reader ends with each suite, and the next reader would fill a new arena
    // with another loop's buffers (kept in the heap for the next loop). So the thread is started
    // while the reader still runs. False when no thread can be had.
    bool Start();
    // Waits for the suite before, then runs commit on the thread and calls done(whether it was
    // put in place, why not) there; runs both here when no thread can be had.
    void Close(std::shared_ptr<SuiteCommit> commit,
               std::function<void(bool, const SageFailure&)> done);
    // Returns once no suite is being put in place.
    void Wait();
    // Waits for the suite in hand, then ends the thread; Start may begin another.
    void Stop();

  private:
    void Serve();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_bBusy = false; // a job is waiting or running
    bool m_bQuit = false;
    bool m_bStarted = false;
    std::thread m_thread;
};
