/*
 * Starts a private dbus-daemon session bus in the constructor and reads the address it prints
 * through a pipe. The destructor stops that daemon and removes the AT_SPI_BUS property from the
 * default display's root window. The address is read before the constructor returns, so it is
 * fixed once the object exists.
 */
#include "AccessibilityBus.h"

#include "XlibColorSafe.h"
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

extern char** environ;

namespace e2e
{
AccessibilityBus::AccessibilityBus()
{
    int fds[2];
    // Without a pipe, no daemon is started: m_pid stays -1 and the address stays empty.
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end goes first: it may be the descriptor 3 itself.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // What the buses say about themselves is not the test's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"), const_cast<char*>("--print-address=3"), nullptr};
    if (posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so the read below sees end of file if the
    // daemon dies before printing.
    close(fds[1]);
    // The address is one line.
    struct pollfd pfd = {fds[0], POLLIN, 0};
    char c;
    // Each byte may wait up to 20 seconds. Reading stops at the newline, which is not kept, or at
    // end of file, timeout or read error.
    while (m_pid > 0 && poll(&pfd, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        m_address += c;
    close(fds[0]);
}

AccessibilityBus::~AccessibilityBus()
{
    if (m_pid > 0)
    {
        kill(m_pid, SIGTERM);
        int status;
        // Waiting reaps the daemon, so no zombie outlives the object.
        waitpid(m_pid, &status, 0);
    }
    if (Display* dpy = XOpenDisplay(nullptr))
    {
        // With True, the atom is only looked up, never created, so a display that never had the
        // property is left untouched.
        Atom property = XInternAtom(dpy, "AT_SPI_BUS", True);
        if (property != None)
            XDeleteProperty(dpy, DefaultRootWindow(dpy), property);
        XCloseDisplay(dpy);
    }
}
} // namespace e2e
