/*
 * Runs each suite's commit on a single worker thread, passing one job at a time through m_job
 * under m_lock, with m_wake waking both the worker and any waiting caller. Close first waits on
 * m_bBusy, so jobs run one after another in the order given. Serve clears m_bBusy only after the
 * job and everything it captured are destroyed. Start blocks until Serve sets m_bStarted. Stop
 * waits, sets m_bQuit, joins the thread and resets the flags so that Start can begin again.
 */
#include "SuiteCloser.h"

#include <cstdlib>
#include <system_error>

void SuiteCloser::Stop()
{
    Wait();
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // The flags are reset so that a later Start waits for the new thread's own m_bStarted instead
    // of returning at once.
    m_bQuit = false;
    m_bStarted = false;
}

bool SuiteCloser::Start()
{
    if (!m_thread.joinable())
    {
        try
        {
            m_thread = std::thread(&SuiteCloser::Serve, this);
        }
        catch (const std::system_error&)
        {
            return false;
        }
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait(lock, [this] { return m_bStarted; });
    return true;
}

void SuiteCloser::Close(std::shared_ptr<SuiteCommit> commit,
                        std::function<void(bool, const SageFailure&)> done)
{
    Wait();
    auto job = [commit, done] { done(commit->Run(), commit->Failure()); };
    if (!Start())
    {
        // No thread to be had: the suite is put in place here instead.
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_job = job;
        m_bBusy = true;
    }
    m_wake.notify_all();
}

void SuiteCloser::Wait()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait(lock, [this] { return !m_bBusy; });
}

void SuiteCloser::Serve()
{
    // The first allocation takes the arena.
    void* volatile first = malloc(1);
    free(first);
    std::unique_lock<std::mutex> lock(m_lock);
    m_bStarted = true;
    m_wake.notify_all();
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_job || m_bQuit; });
        if (!m_job)
            return;
        std::function<void()> job = std::move(m_job);
        m_job = nullptr;
        lock.unlock();
        job();
        // What the job holds goes here, on this thread, before the suite counts as done.
        job = nullptr;
        lock.lock();
        m_bBusy = false;
        m_wake.notify_all();
    }
}
