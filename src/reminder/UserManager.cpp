#include "reminder/UserManager.h"
#include "reminder/ReminderUnits.h"
#include <systemd/sd-bus.h>

namespace
{
    constexpr auto manager = "org.freedesktop.systemd1";
    constexpr auto path = "/org/freedesktop/systemd1";
    constexpr auto interface = "org.freedesktop.systemd1.Manager";
    constexpr uint64_t deadlineUs = 5'000'000;

    struct Bus
    {
        Bus()
        {
            if (sd_bus_open_user (&bus) < 0)
                bus = nullptr;
            else
                sd_bus_set_method_call_timeout (bus, deadlineUs);
        }

        ~Bus() { sd_bus_flush_close_unref (bus); }

        template <typename... Args>
        bool call (const char* destination, const char* objectPath, const char* iface, const char* member,
                   sd_bus_message** reply, const char* types, Args... args)
        {
            if (bus == nullptr)
                return false;

            sd_bus_error error = SD_BUS_ERROR_NULL;
            const auto result = sd_bus_call_method (bus, destination, objectPath, iface, member, &error, reply, types, args...);
            sd_bus_error_free (&error);
            return result >= 0;
        }

        sd_bus* bus = nullptr;
    };
}

namespace UserManager
{
    bool isRunning()
    {
        Bus bus;
        sd_bus_message* reply = nullptr;

        if (! bus.call ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", &reply, "s", manager))
            return false;

        int hasOwner = 0;
        const auto read = sd_bus_message_read (reply, "b", &hasOwner);
        sd_bus_message_unref (reply);
        return read >= 0 && hasOwner != 0;
    }

    bool reload (bool timerOn)
    {
        Bus bus;

        if (! bus.call (manager, path, interface, "Reload", nullptr, ""))
            return false;

        // Stopping a timer it never had is no failure.
        if (! timerOn)
        {
            bus.call (manager, path, interface, "StopUnit", nullptr, "ss", ReminderUnits::timerName, "replace");
            return true;
        }

        return bus.call (manager, path, interface, "RestartUnit", nullptr, "ss", ReminderUnits::timerName, "replace");
    }
}
