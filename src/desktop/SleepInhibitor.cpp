#include "desktop/SleepInhibitor.h"
#include <systemd/sd-bus.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
    // Long enough for a busy desktop's bus; no sitting waits for it anyway.
    constexpr double callDeadlineMs = 2000.0;

    constexpr auto reason = "A meditation is running";

    // The portal's flag for suspending; logout, user switching and idleness (the screensaver)
    // are left alone.
    constexpr unsigned portalSuspendFlag = 4;
}

//==============================================================================
// One bus connection, opened on first use and dropped when it breaks, whose calls wait for a
// reply at most the deadline, and not at all once the thread is asked to end.
class SleepInhibitor::Bus final
{
public:
    using Opener = int (*) (sd_bus**);

    Bus (SleepInhibitor& o, Opener openerToUse) : owner (o), opener (openerToUse) {}
    ~Bus() { drop(); }

    // The reply to a method call, or null on any failure; the caller unrefs it.
    sd_bus_message* call (const char* destination, const char* path, const char* interface, const char* member,
                          const std::function<int (sd_bus_message*)>& appendArguments = {})
    {
        if (bus == nullptr && opener (&bus) < 0)
        {
            bus = nullptr;
            return nullptr;
        }

        sd_bus_message* message = nullptr;

        if (sd_bus_message_new_method_call (bus, &message, destination, path, interface, member) < 0
             || (appendArguments != nullptr && appendArguments (message) < 0))
        {
            sd_bus_message_unref (message);
            return nullptr;
        }

        Reply reply;
        sd_bus_slot* slot = nullptr;
        const auto sent = sd_bus_call_async (bus, &slot, message, &Bus::onReply, &reply,
                                             (uint64_t) (callDeadlineMs * 1000.0));
        sd_bus_message_unref (message);

        if (sent < 0)
        {
            drop();
            return nullptr;
        }

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + callDeadlineMs;
        auto broken = false;

        while (! reply.done && ! owner.threadShouldExit())
        {
            int processed = 0;

            while (! reply.done && (processed = sd_bus_process (bus, nullptr)) > 0) {}

            if (processed < 0)
                broken = true;

            const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

            if (reply.done || broken || left <= 0.0)
                break;

            pollfd fds[] = { { sd_bus_get_fd (bus), (short) sd_bus_get_events (bus), 0 },
                             { owner.wakeFd, POLLIN, 0 } };
            poll (fds, 2, juce::jmax (1, (int) left));
            owner.drainWakes();
        }

        sd_bus_slot_unref (slot); // a call still waiting is given up

        if (broken || sd_bus_is_open (bus) <= 0)
            drop();

        return reply.message;
    }

    void drop()
    {
        if (bus != nullptr)
            sd_bus_close_unref (bus);

        bus = nullptr;
    }

private:
    struct Reply
    {
        sd_bus_message* message = nullptr;
        bool done = false;
    };

    static int onReply (sd_bus_message* message, void* userData, sd_bus_error*)
    {
        auto& reply = *static_cast<Reply*> (userData);
        reply.done = true;

        if (sd_bus_message_is_method_error (message, nullptr) == 0)
            reply.message = sd_bus_message_ref (message);

        return 0;
    }

    SleepInhibitor& owner;
    Opener opener;
    sd_bus* bus = nullptr;
};

//==============================================================================
SleepInhibitor::SleepInhibitor()
    : juce::Thread ("Kalmora sleep inhibitor")
{
    wakeFd = eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SleepInhibitor::~SleepInhibitor()
{
    signalThreadShouldExit();
    wake();
    stopThread (4000);

    if (logindFd >= 0)
        ::close (logindFd);

    if (wakeFd >= 0)
        ::close (wakeFd);
}

void SleepInhibitor::setInhibited (bool shouldInhibit)
{
    wanted = shouldInhibit;

    // Nothing to let go of before the first sitting, and no thread to start for it.
    if (! isThreadRunning() && ! shouldInhibit)
        return;

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::low);

    wake();
}

void SleepInhibitor::wake()
{
    if (wakeFd >= 0)
    {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    }
}

void SleepInhibitor::drainWakes()
{
    uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read (wakeFd, &count, sizeof (count));
}

void SleepInhibitor::run()
{
    Bus session (*this, sd_bus_open_user), system (*this, sd_bus_open_system);
    auto actedOn = false;

    while (! threadShouldExit())
    {
        // Acts on the latest wish until it stops changing under the calls.
        while (! threadShouldExit() && wanted.load() != actedOn)
        {
            actedOn = wanted.load();

            if (actedOn)
                acquire (session, system);
            else
                release (session);
        }

        pollfd fd { wakeFd, POLLIN, 0 };
        poll (&fd, 1, -1);
        drainWakes();
    }

    // On the way out no call is waited for: closing logind's descriptor and the session
    // connection (below, with the buses) lets go of either kind.
    if (logindFd >= 0)
        ::close (logindFd);

    logindFd = -1;
}

void SleepInhibitor::acquire (Bus& session, Bus& system)
{
    // logind first: it is what holds off idle suspend on every systemd desktop, whatever
    // portal backend is installed (the GTK one answers even where nothing stands behind it).
    if (logindFd < 0)
    {
        if (auto* reply = system.call ("org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "Inhibit",
                                       [] (sd_bus_message* m)
                                       {
                                           return sd_bus_message_append (m, "ssss", "sleep:idle", "Kalmora", reason, "block");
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
    if (portalRequest.isEmpty() && ! threadShouldExit())
    {
        if (auto* reply = session.call ("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                        "org.freedesktop.portal.Inhibit", "Inhibit",
                                        [] (sd_bus_message* m)
                                        {
                                            return sd_bus_message_append (m, "sua{sv}", "", portalSuspendFlag,
                                                                          1, "reason", "s", reason);
                                        }))
        {
            const char* request = nullptr;

            if (sd_bus_message_read (reply, "o", &request) >= 0 && request != nullptr)
                portalRequest = request;

            sd_bus_message_unref (reply);
        }
    }
}

void SleepInhibitor::release (Bus& session)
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
