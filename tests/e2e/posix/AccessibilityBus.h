#pragma once
// A session bus of the test's own, on which the accessibility bus of at-spi2-core (its bus
// launcher and registry) starts on first demand, as on a desktop; programs reach it through
// DBUS_SESSION_BUS_ADDRESS. Everything it started ends with it.
#include <sys/types.h>

#include <string>

namespace e2e
{
class AccessibilityBus
{
  public:
    AccessibilityBus();
    // Ends the bus, which ends the accessibility bus, and takes away the address the bus
    // launcher left on the display's root window, so that no later program tries it.
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Empty when the bus did not start.
    const std::string& Address() const { return m_address; }

  private:
    pid_t m_pid = -1;
    std::string m_address;
};
} // namespace e2e
