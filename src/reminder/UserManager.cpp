/*
 * Asks the systemd user instance, over the user's bus, whether it runs, to read its units again,
 * and whether it reads the timer from the file that was written. Each function in UserManager
 * opens a connection of its own and blocks its thread, while the stop flag lets another thread cut
 * the wait short. Bus::call() does the waiting and leaves the reason for a failure in lastError.
 * Results meant for the person are texts, where empty means success.
 */
#include "reminder/UserManager.h"
#include "reminder/ReminderUnits.h"
#include <systemd/sd-bus.h>
#include <sys/stat.h>
#include "common/Texts.h"

namespace
{
    constexpr auto manager = "org.freedesktop.systemd1";
    constexpr auto path = "/org/freedesktop/systemd1";
    constexpr auto interface = "org.freedesktop.systemd1.Manager";
    constexpr double deadlineMs = 5000.0;

    // Filled in by onReply() while call() waits. done is separate from message because an error
    // reply also ends the wait, yet leaves message null.
    struct Reply
    {
        sd_bus_message* message = nullptr;
        juce::String error;
        bool done = false;
    };

    int onReply (sd_bus_message* message, void* userData, sd_bus_error*)
    {
        auto& reply = *static_cast<Reply*> (userData);
        reply.done = true;

        // The message is only lent to the callback, so a reference is taken for call() to hand on.
        // For an error, its name stands in when it carries no text.
        if (sd_bus_message_is_method_error (message, nullptr) == 0)
            reply.message = sd_bus_message_ref (message);
        else if (const auto* error = sd_bus_message_get_error (message); error != nullptr)
            reply.error = juce::String::fromUTF8 (error->message != nullptr ? error->message : error->name);

        return 0;
    }

    // A bus whose calls a bus that never answers (or a quit) cannot hold for long.
    class Bus final
    {
    public:
        explicit Bus (const std::atomic<bool>& stopFlag) : stop (stopFlag)
        {
            // With no connection the pointer stays null: call() then fails at once, and the
            // destructor has nothing to close.
            if (sd_bus_open_user (&bus) < 0)
                bus = nullptr;
        }

        ~Bus() { sd_bus_close_unref (bus); }

        // The reply (the caller unrefs it), or null on any failure, with what went wrong.
        template <typename... Args>
        sd_bus_message* call (const char* destination, const char* objectPath, const char* iface, const char* member,
                              const char* types, Args... args)
        {
            Reply reply;
            // Stands for every failure without a reply: no connection, a call that could not be
            // sent, a timeout or a stop. A reply replaces it below, with an empty text if the call
            // succeeded.
            lastError = tr ("it did not answer");
            sd_bus_slot* slot = nullptr;

            if (bus == nullptr
                 || sd_bus_call_method_async (bus, &slot, destination, objectPath, iface, member, onReply, &reply, types, args...) < 0)
                return nullptr;

            const auto deadline = juce::Time::getMillisecondCounterHiRes() + deadlineMs;

            // sd_bus_process() handles one thing at a time, so it is called again until it has
            // nothing left, and only then is there a wait.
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

                // Waits at most 100 ms at a time, so the stop flag is seen soon even on a silent
                // bus. The factor turns milliseconds into the microseconds sd-bus takes.
                sd_bus_wait (bus, (uint64_t) (juce::jmin (left, 100.0) * 1000.0));
            }

            // Dropping the slot cancels a call still pending. Without it a late reply could reach
            // onReply() after this function returned, with a pointer to a Reply that is gone.
            sd_bus_slot_unref (slot);

            if (reply.done)
                lastError = reply.error;

            return reply.message;
        }

        // Takes over the reply and releases it, for calls where only success matters.
        bool succeeds (sd_bus_message* reply)
        {
            sd_bus_message_unref (reply);
            return reply != nullptr;
        }

        juce::String lastError;

    private:
        const std::atomic<bool>& stop;
        sd_bus* bus = nullptr;
    };
}

namespace
{
    // A property of a unit's, as text.
    std::optional<juce::String> unitProperty (Bus& bus, const char* unitPath, const char* name)
    {
        auto* reply = bus.call (manager, unitPath, "org.freedesktop.DBus.Properties", "Get", "ss",
                                "org.freedesktop.systemd1.Unit", name);
        const char* value = nullptr;
        const auto read = reply != nullptr && sd_bus_message_read (reply, "v", "s", &value) >= 0;
        // The string read lies inside the message, so it is copied before the message is released.
        const auto text = read ? std::optional (juce::String::fromUTF8 (value)) : std::nullopt;
        sd_bus_message_unref (reply);
        return text;
    }

    // Its load state and the file it was read from.
    std::optional<std::pair<juce::String, juce::String>> readUnit (Bus& bus, const char* unit)
    {
        // LoadUnit gives an object even for a unit without a file, whose load state is then
        // "not-found". Getting a path back therefore proves nothing yet, and the two properties
        // are asked for.
        auto* reply = bus.call (manager, path, interface, "LoadUnit", "s", unit);
        const char* objectPath = nullptr;

        if (reply == nullptr || sd_bus_message_read (reply, "o", &objectPath) < 0)
        {
            sd_bus_message_unref (reply);
            return std::nullopt;
        }

        // Copied for the same reason as above: the path is still needed for two more calls after
        // the reply is released.
        const std::string unitPath (objectPath);
        sd_bus_message_unref (reply);
        const auto state = unitProperty (bus, unitPath.c_str(), "LoadState");
        const auto fragment = unitProperty (bus, unitPath.c_str(), "FragmentPath");

        if (! state.has_value() || ! fragment.has_value())
            return std::nullopt;

        return std::pair (*state, *fragment);
    }
}

namespace
{
    bool sameFile (const juce::String& a, const juce::String& b)
    {
        // Device and inode are compared rather than paths, so a folder reached through a symbolic
        // link still matches. An empty path, as for a unit with no file, fails stat() and counts
        // as different.
        struct stat first {}, second {};
        return stat (a.toRawUTF8(), &first) == 0 && stat (b.toRawUTF8(), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }

    // Written where it does not look (another XDG_CONFIG_HOME than its own), the timer would
    // never come.
    juce::String readsTimer (Bus& bus, const juce::File& timerFile)
    {
        const auto read = readUnit (bus, ReminderUnits::timerName);

        if (! read.has_value())
            // TRANSLATORS: why the reminder could not be set; "it" is the reminder's timer, %s the bus's own words.
            return Texts::fill (tr ("the systemd user instance did not say whether it read it (%s)"), { bus.lastError });

        if (read->first != "loaded" || ! sameFile (read->second, timerFile.getFullPathName()))
            return Texts::fill (tr ("the systemd user instance does not read %s"), { timerFile.getFullPathName() });

        return {};
    }
}

namespace UserManager
{
    juce::String readsTimer (const juce::File& timerFile, const std::atomic<bool>& stop)
    {
        Bus bus (stop);
        return ::readsTimer (bus, timerFile);
    }

    bool isRunning (const std::atomic<bool>& stop)
    {
        Bus bus (stop);
        // The bus itself is asked who owns the name, so the question does not start a manager. No
        // bus, a timeout and a stop all read as not running.
        auto* reply = bus.call ("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", "s", manager);
        int hasOwner = 0;
        const auto read = reply != nullptr && sd_bus_message_read (reply, "b", &hasOwner) >= 0;
        sd_bus_message_unref (reply);
        return read && hasOwner != 0;
    }

    juce::String reload (bool timerOn, const juce::File& timerFile, const std::atomic<bool>& stop)
    {
        Bus bus (stop);

        // Comes first in both cases: until it reloads, the manager goes by the units as it last
        // read them.
        if (! bus.succeeds (bus.call (manager, path, interface, "Reload", "")))
            return Texts::fill (tr ("the systemd user instance did not read it (%s)"), { bus.lastError });

        // Stopping a timer it never had is no failure.
        if (! timerOn)
        {
            // Deleting the files does not stop a timer already active, so it is stopped by name.
            // The outcome is dropped.
            bus.succeeds (bus.call (manager, path, interface, "StopUnit", "ss", ReminderUnits::timerName, "replace"));
            return {};
        }

        // Goes over the connection already open, and before the restart, so a timer read from
        // another folder is reported rather than started.
        if (const auto notRead = readsTimer (bus, timerFile); notRead.isNotEmpty())
            return notRead;

        // Restart rather than start: starting an active timer does nothing, while a restart makes
        // it take up the new time, and also starts one that was not running. A reply means the job
        // was queued, not that it has finished.
        if (! bus.succeeds (bus.call (manager, path, interface, "RestartUnit", "ss", ReminderUnits::timerName, "replace")))
            return Texts::fill (tr ("the systemd user instance did not start it (%s)"), { bus.lastError });

        return {};
    }
}
