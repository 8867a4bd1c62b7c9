/*
 * Runs the installation from the command line. It does the window's checks, warns about an
 * existing product folder, then counts the held loops, starts the clock and signal catching, and
 * runs ConvertAllSuites on the calling thread. The overridden hooks keep the suite and loop
 * counters and the written bytes for the progress line. StopRequested turns a caught signal into a
 * stop between two loops.
 */
#include "UnattendedRun.h"

#include "Translation.h"

#include <cstdio>

UnattendedRun::UnattendedRun(const std::string& library)
    : m_bTerminal(StderrIsTerminal()), m_suite(0), m_suites(0), m_loopsDone(0), m_loops(0),
      m_bytes(0)
{
    SetLibraryFolder(library);
}

int UnattendedRun::CannotStart(const Fatal& fatal)
{
    fprintf(stderr, "quenzar: %s: %s\n", fatal.title.c_str(), fatal.message.c_str());
    return kExitCannotStart;
}

int UnattendedRun::Run()
{
    Fatal fatal;
    if (!Prepare(&fatal))
        return CannotStart(fatal);
    LogLicense();
    if (ProductFolderExists())
        fprintf(stderr, "quenzar: %s\n",
                TrFormat("warning: a folder '%s' already exists in your RMX User Library",
                         {m_productName})
                    .c_str());
    if (!CheckSpace(&fatal))
        return CannotStart(fatal);

    // Held files only, so a full run's OnLoopEnd calls reach exactly this total.
    for (int i = 0; i < m_list_suite.Count(); i++)
        m_loops += m_list_suite.GetData(i)->FileCount();
    m_start = std::chrono::steady_clock::now();
    // Before this point a signal still ends the process, so the checks and the licence log cannot
    // be interrupted halfway.
    CatchSignals();
    ConvertAllSuites();
    // The redrawn progress line has no newline of its own.
    if (m_bTerminal)
        fputs("\n", stderr);
    if (Cancelled())
    {
        fprintf(stderr, "quenzar: %s\n", Tr("installation cancelled"));
        // E.g. SIGINT, number 2, gives exit status 130.
        return 128 + CaughtSignal();
    }
    fprintf(stderr, "%s\n", FinalLabel().c_str());
    return Succeeded() ? kExitInstalled : kExitIncomplete;
}

bool UnattendedRun::StopRequested() const
{
    return CaughtSignal() != 0;
}

void UnattendedRun::OnSuiteStart(int i, int n, const char* name)
{
    m_suite = i + 1;
    m_suites = n;
    if (m_bTerminal)
        ShowProgress();
    else
        fprintf(stderr, "%s\n",
                TrFormat("suite %s of %s: %s",
                         {std::to_string(m_suite), std::to_string(m_suites), name})
                    .c_str());
}

void UnattendedRun::OnLoopEnd(uint64_t bytes)
{
    m_loopsDone++;
    m_bytes += bytes;
    if (m_bTerminal)
        ShowProgress();
}

void UnattendedRun::OnFinishing()
{
    // Without a terminal, the per-suite lines need no waiting notice.
    if (!m_bTerminal)
        return;
    fprintf(stderr, "\r%s\033[K", ProgressLine(Tr("Finishing…")).c_str());
    fflush(stderr);
}

void UnattendedRun::ShowProgress()
{
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    // Megabytes per second since m_start, or 0 before any time has passed: 50,000,000 bytes in 20
    // s gives "2.5".
    const double rate = seconds > 0 ? static_cast<double>(m_bytes) / 1e6 / seconds : 0.0;
    char speed[32];
    snprintf(speed, sizeof speed, "%.1f", rate);
    // Carriage return and erase to the end of the line: the line is redrawn in place.
    fprintf(stderr, "\r%s\033[K", ProgressLine(TrFormat("%s MB/s", {speed})).c_str());
    fflush(stderr);
}

std::string UnattendedRun::ProgressLine(const std::string& state) const
{
    return TrFormat("suite %s of %s, loops %s of %s, %s",
                    {std::to_string(m_suite), std::to_string(m_suites),
                     std::to_string(m_loopsDone), std::to_string(m_loops), state});
}
