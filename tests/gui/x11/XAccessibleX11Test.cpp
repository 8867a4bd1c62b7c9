// The X11 half's start: the ATK bridge only where a reader can be listening, so that a desktop
// without an accessibility bus meets the program as before, quietly and without delay.
#include <gtest/gtest.h>

#include <cstdlib>

#include "XAccessible.h"

TEST(XAccessibleX11, WithoutAnAccessibilityBusNothingStarts)
{
    const struct
    {
        const char* what;
        const char* session; // DBUS_SESSION_BUS_ADDRESS; null: unset
        const char* runtime; // XDG_RUNTIME_DIR
        const char* off;     // NO_AT_BRIDGE
    } cases[] = {
        {"no bus at all", nullptr, nullptr, nullptr},
        {"an empty address", "", nullptr, nullptr},
        {"a runtime folder without a bus", nullptr, "/tmp", nullptr},
        {"a bus, but the bridge turned off", "unix:path=/nonexistent", nullptr, "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        unsetenv("AT_SPI_BUS_ADDRESS");
        const std::pair<const char*, const char*> env[] = {{"DBUS_SESSION_BUS_ADDRESS", c.session},
                                                           {"XDG_RUNTIME_DIR", c.runtime},
                                                           {"NO_AT_BRIDGE", c.off}};
        for (const auto& e : env)
            if (e.second)
                setenv(e.first, e.second, 1);
            else
                unsetenv(e.first);
        XAccessible::Start();
        EXPECT_FALSE(XAccessible::IsListening());
    }
}
