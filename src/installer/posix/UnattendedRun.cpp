// POSIX half of UnattendedRun: termination signals and the terminal.
#include "UnattendedRun.h"

#include <csignal>
#include <unistd.h>

namespace
{
// Set by the handler and read by CaughtSignal; zero means none was caught yet, and a later signal
// overwrites an earlier one.
volatile sig_atomic_t s_signal = 0;

void OnSignal(int sig)
{
    s_signal = sig;
}
} // namespace

void UnattendedRun::CatchSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes interrupted system calls instead of failing them with EINTR, so the run
    // goes on until it polls CaughtSignal.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

int UnattendedRun::CaughtSignal()
{
    return s_signal;
}

bool UnattendedRun::StderrIsTerminal()
{
    return isatty(STDERR_FILENO) != 0;
}
