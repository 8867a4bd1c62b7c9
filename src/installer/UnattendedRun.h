#pragma once
#include "Installation.h"

#include <chrono>
#include <cstdint>

// The installation without a window: the same checks, log and library as the window's, its
// fatal boxes as one line on standard error, its progress on standard error (one line redrawn
// in place on a terminal, one line per suite otherwise), and its end as the exit status.
class UnattendedRun : public Installation
{
  public:
    enum
    {
        kExitInstalled = 0,
        kExitIncomplete = 1, // some loops or suites could not be installed
        kExitCannotStart = 3 // what the window shows as a fatal box
        // A cancel by a signal: 128 + its number.
    };

    // library: the instrument's "SAGE" folder, or empty.
    explicit UnattendedRun(const std::string& library);
    // Runs the whole installation; the exit status.
    int Run();

  protected:
    void OnSuiteStart(int i, int n, const char* name) override;
    void OnLoopEnd(uint64_t bytes) override;
    // On a terminal, the progress line says that the run waits for the disk.
    void OnFinishing() override;
    // SIGINT, SIGTERM and SIGHUP, caught once the run begins.
    bool StopRequested() const override;

  private:
    int CannotStart(const Fatal& fatal);
    // Platform half: from here on SIGINT, SIGTERM and SIGHUP (or the console's break events) are
    // noted instead of ending the process; the number of the last one noted, or 0.
    static void CatchSignals();
    static int CaughtSignal();
    static bool StderrIsTerminal();
    void ShowProgress();
    // The progress line that ends with state (the speed, or that the run waits for the disk).
    std::string ProgressLine(const std::string& state) const;

    bool m_bTerminal;
    int m_suite;
    int m_suites;
    int m_loopsDone;
    int m_loops;
    uint64_t m_bytes;
    std::chrono::steady_clock::time_point m_start;
};
