#include "desktop/SleepInhibitor.h"
#include <systemd/sd-bus.h>
#include <fcntl.h>
#include <unistd.h>
#include "common/Texts.h"

namespace
{
    // TRANSLATORS: why the computer does not sleep, as the desktop shows it.
    constexpr auto reason = N_ ("A meditation is running");

    // The portal's flag for suspending; logout, user switching and idleness (the screensaver)
    // are left alone.
    constexpr unsigned portalSuspendFlag = 4;
}

//==============================================================================
SleepInhibitor::SleepInhibitor()
    : BusThread ("Kalmora sleep inhibitor")
{
}

SleepInhibitor::~SleepInhibitor()
{
    stopHolding();

    if (logindFd >= 0)
        ::close (logindFd);
}

void SleepInhibitor::setSitting (bool shouldInhibit)
{
    setHeld (shouldInhibit);
}

void SleepInhibitor::finish()
{
    // On the way out no call is waited for: closing logind's descriptor and the session
    // connection (with the buses) lets go of either kind.
    if (logindFd >= 0)
        ::close (logindFd);

    logindFd = -1;
    session.drop();
    system.drop();
}

void SleepInhibitor::acquire()
{
    // logind first: it is what holds off idle suspend on every systemd desktop, whatever
    // portal backend is installed (the GTK one answers even where nothing stands behind it).
    if (logindFd < 0)
    {
        if (auto* reply = system.call ("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "Inhibit",
                                       [] (sd_bus_message* m)
                                       {
                                           return sd_bus_message_append (m, "ssss", "sleep:idle", "Kalmora", tr (reason).toRawUTF8(), "block");
                                       }))
        {
            // The reply owns the descriptor it carries: a copy of our own keeps the inhibitor.
            int fd = -1;

            if (sd_bus_message_read (reply, "h", &fd) >= 0 && fd >= 0)
                logindFd = fcntl (fd, F_DUPFD_CLOEXEC, 3);

            sd_bus_message_unref (reply);
        }
    }

    // The portal as well: the desktop can show why it stays awake, and inside a sandbox it is
    // the only way.
    if (portalRequest.isEmpty() && ! shouldExit())
    {
        if (auto* reply = session.call ("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                        "org.freedesktop.portal.Inhibit", "Inhibit",
                                        [] (sd_bus_message* m)
                                        {
                                            return sd_bus_message_append (m, "sua{sv}", "", portalSuspendFlag,
                                                                          1, "reason", "s", tr (reason).toRawUTF8());
                                        }))
        {
            const char* request = nullptr;

            if (sd_bus_message_read (reply, "o", &request) >= 0 && request != nullptr)
                portalRequest = request;

            sd_bus_message_unref (reply);
        }
    }
}

void SleepInhibitor::release()
{
    if (logindFd >= 0)
        ::close (logindFd);

    logindFd = -1;

    if (portalRequest.isNotEmpty())
    {
        auto* reply = session.call ("org.freedesktop.portal.Desktop", portalRequest.toRawUTF8(),
                                    "org.freedesktop.portal.Request", "Close");

        // Unanswered, the connection goes: the portal lets go of whatever a gone client held.
        if (reply != nullptr)
            sd_bus_message_unref (reply);
        else
            session.drop();

        portalRequest = {};
    }
}
