#pragma once
#include <poll.h>

#include <cstddef>
#include <vector>

typedef struct _GMainContext GMainContext;

// GLib's default main context, served by the toolkit's event loop for the libraries that need
// it (the accessibility bridge): its file descriptors are polled beside the X connection's, and
// its sources dispatched after the poll, so the loop never wakes without a reason. Owned by the
// event loop's thread, which acquires the context for good.
class X11MainContext
{
  public:
    X11MainContext();
    ~X11MainContext();
    X11MainContext(const X11MainContext&) = delete;
    X11MainContext& operator=(const X11MainContext&) = delete;

    // Appends the context's descriptors to fds; the poll's timeout in milliseconds (-1: none).
    int Prepare(std::vector<pollfd>& fds);
    // After the poll: dispatches what became ready among fds[first ..].
    void Dispatch(const std::vector<pollfd>& fds, size_t first);
    // Dispatches what is ready now, without waiting.
    void Iterate();

  private:
    GMainContext* m_pContext;
    int m_priority;
    bool m_bPrepared;
};
