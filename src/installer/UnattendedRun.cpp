#include "UnattendedRun.h"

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
        fprintf(stderr, "quenzar: warning: a folder '%s' already exists in your RMX User Library\n",
                m_productName);
    if (!CheckSpace(&fatal))
        return CannotStart(fatal);

    for (int i = 0; i < m_list_suite.Count(); i++)
        m_loops += m_list_suite.GetData(i)->FileCount();
    m_start = std::chrono::steady_clock::now();
    CatchSignals();
    ConvertAllSuites();
    if (m_bTerminal)
        fputs("\n", stderr);
    if (Cancelled())
    {
        fputs("quenzar: installation cancelled\n", stderr);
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
        fprintf(stderr, "suite %d of %d: %s\n", m_suite, m_suites, name);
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
    if (!m_bTerminal)
        return;
    fprintf(stderr, "\rsuite %d of %d, loops %d of %d, Finishing\xE2\x80\xA6\033[K", m_suite,
            m_suites, m_loopsDone, m_loops);
    fflush(stderr);
}

void UnattendedRun::ShowProgress()
{
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const double rate = seconds > 0 ? static_cast<double>(m_bytes) / 1e6 / seconds : 0.0;
    // Carriage return and erase to the end of the line: the line is redrawn in place.
    fprintf(stderr, "\rsuite %d of %d, loops %d of %d, %.1f MB/s\033[K", m_suite, m_suites,
            m_loopsDone, m_loops, rate);
    fflush(stderr);
}
