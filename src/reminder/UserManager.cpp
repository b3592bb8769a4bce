#include "reminder/UserManager.h"
#include "reminder/ReminderUnits.h"
#include <systemd/sd-bus.h>

namespace
{
    constexpr auto manager = "org.freedesktop.systemd1";
    constexpr auto path = "/org/freedesktop/systemd1";
    constexpr auto interface = "org.freedesktop.systemd1.Manager";
    constexpr double deadlineMs = 5000.0;

    struct Reply
    {
        sd_bus_message* message = nullptr;
        bool done = false, failed = false;
    };

    int onReply (sd_bus_message* message, void* userData, sd_bus_error*)
    {
        auto& reply = *static_cast<Reply*> (userData);
        reply.done = true;
        reply.failed = sd_bus_message_is_method_error (message, nullptr) != 0;

        if (! reply.failed)
            reply.message = sd_bus_message_ref (message);

        return 0;
    }

    // A bus whose calls a bus that never answers (or a quit) cannot hold for long.
    class Bus final
    {
    public:
        explicit Bus (const std::atomic<bool>& stopFlag) : stop (stopFlag)
        {
            if (sd_bus_open_user (&bus) < 0)
                bus = nullptr;
        }

        ~Bus() { sd_bus_close_unref (bus); }

        // The reply (the caller unrefs it), or null on any failure.
        template <typename... Args>
        sd_bus_message* call (const char* destination, const char* objectPath, const char* iface, const char* member,
                              const char* types, Args... args)
        {
            Reply reply;
            sd_bus_slot* slot = nullptr;

            if (bus == nullptr
                 || sd_bus_call_method_async (bus, &slot, destination, objectPath, iface, member, onReply, &reply, types, args...) < 0)
                return nullptr;

            const auto deadline = juce::Time::getMillisecondCounterHiRes() + deadlineMs;

            while (! reply.done && ! stop.load())
            {
                const auto processed = sd_bus_process (bus, nullptr);

                if (processed < 0)
                    break;

                if (processed > 0)
                    continue;

                const auto left = deadline - juce::Time::getMillisecondCounterHiRes();

                if (left <= 0.0)
                    break;

                sd_bus_wait (bus, (uint64_t) (juce::jmin (left, 100.0) * 1000.0));
            }

            sd_bus_slot_unref (slot);
            return reply.message;
        }

        bool succeeds (sd_bus_message* reply)
        {
            sd_bus_message_unref (reply);
            return reply != nullptr;
        }

    private:
        const std::atomic<bool>& stop;
        sd_bus* bus = nullptr;
    };
}

namespace UserManager
{
    bool isRunning (const std::atomic<bool>& stop)
    {
        Bus bus (stop);
        auto* reply = bus.call ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", "s", manager);
        int hasOwner = 0;
        const auto read = reply != nullptr && sd_bus_message_read (reply, "b", &hasOwner) >= 0;
        sd_bus_message_unref (reply);
        return read && hasOwner != 0;
    }

    bool reload (bool timerOn, const std::atomic<bool>& stop)
    {
        Bus bus (stop);

        if (! bus.succeeds (bus.call (manager, path, interface, "Reload", "")))
            return false;

        // Stopping a timer it never had is no failure.
        if (! timerOn)
        {
            bus.succeeds (bus.call (manager, path, interface, "StopUnit", "ss", ReminderUnits::timerName, "replace"));
            return true;
        }

        return bus.succeeds (bus.call (manager, path, interface, "RestartUnit", "ss", ReminderUnits::timerName, "replace"));
    }
}
