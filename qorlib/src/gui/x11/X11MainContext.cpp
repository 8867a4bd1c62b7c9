/*
 * Runs GLib's default main context from an outside poll loop. Prepare appends the context's
 * descriptors and returns the poll timeout, the caller polls, and Dispatch checks the returned
 * revents and dispatches. The constructor acquires the context for the object's whole life.
 */
#include "X11MainContext.h"

#include <glib.h>

X11MainContext::X11MainContext()
    : m_pContext(g_main_context_default()), m_priority(0), m_bPrepared(false)
{
    g_main_context_acquire(m_pContext);
}

X11MainContext::~X11MainContext()
{
    g_main_context_release(m_pContext);
}

int X11MainContext::Prepare(std::vector<pollfd>& fds)
{
    const bool bReady = g_main_context_prepare(m_pContext, &m_priority) != 0;
    gint timeout = -1;
    std::vector<GPollFD> gfds(8);
    int n;
    // The query returns how many descriptors it needs; if that exceeds the buffer, the buffer
    // grows and the query repeats (11 needed with 8 slots resizes to 11).
    while ((n = g_main_context_query(m_pContext, m_priority, &timeout, gfds.data(),
                                     (gint)gfds.size())) > (int)gfds.size())
        gfds.resize((size_t)n);
    for (int i = 0; i < n; i++)
        fds.push_back(pollfd{gfds[(size_t)i].fd, (short)gfds[(size_t)i].events, 0});
    m_bPrepared = true;
    // A source already ready must not wait, so the timeout is 0.
    return bReady ? 0 : timeout;
}

void X11MainContext::Dispatch(const std::vector<pollfd>& fds, size_t first)
{
    // Without a preceding Prepare there is nothing to check.
    if (!m_bPrepared)
        return;
    m_bPrepared = false;
    std::vector<GPollFD> gfds;
    for (size_t i = first; i < fds.size(); i++)
        gfds.push_back(GPollFD{fds[i].fd, (gushort)fds[i].events, (gushort)fds[i].revents});
    if (g_main_context_check(m_pContext, m_priority, gfds.data(), (gint)gfds.size()))
        g_main_context_dispatch(m_pContext);
}

void X11MainContext::Iterate()
{
    g_main_context_iteration(m_pContext, FALSE);
}
