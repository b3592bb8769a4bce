#include "reminder/RemindCommand.h"
#include "common/ClockText.h"
#include "common/SettingsFile.h"
#include "desktop/RunningWindow.h"
#include "desktop/SittingLock.h"
#include "journal/JournalFile.h"
#include "journal/JournalSummary.h"
#include "reminder/Reminder.h"
#include <systemd/sd-bus.h>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include "common/Texts.h"

extern char** environ;

namespace
{
    constexpr auto notifications = "org.freedesktop.Notifications";
    constexpr auto notificationsPath = "/org/freedesktop/Notifications";

    // A notification left open that long is given up: nothing of ours waits through the night.
    constexpr uint64_t longestWaitUs = 12ull * 3600 * 1'000'000;

    int fail (const juce::String& why)
    {
        std::cerr << "kalmora --remind: " << why << std::endl;
        return 1;
    }

    // The program itself, started apart from us: in a session of its own, so it outlives the
    // reminder and its service.
    bool openKalmora (const juce::String& mainWindowTitle)
    {
        if (RunningWindow::bringForward ("Kalmora", mainWindowTitle))
            return true;

        const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
        std::vector<char*> argv { const_cast<char*> (program.c_str()), nullptr };
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        const auto started = posix_spawn (&pid, program.c_str(), nullptr, &attributes, argv.data(), environ) == 0;
        posix_spawnattr_destroy (&attributes);
        return started;
    }

    // A user manager the session never told of its display starts us with none, and Kalmora
    // would open no window: the notification server, drawing on the person's screen, has it.
    void takeDisplayFromServer (sd_bus* bus)
    {
        if (std::getenv ("DISPLAY") != nullptr || std::getenv ("WAYLAND_DISPLAY") != nullptr)
            return;

        sd_bus_creds* creds = nullptr;
        pid_t pid = 0;
        const auto known = sd_bus_get_name_creds (bus, notifications, SD_BUS_CREDS_PID, &creds) >= 0
                        && sd_bus_creds_get_pid (creds, &pid) >= 0;
        sd_bus_creds_unref (creds);

        if (! known)
            return;

        // Its variables, one after another, each ended by a nul.
        std::ifstream file ("/proc/" + std::to_string (pid) + "/environ");
        std::string variable;

        while (std::getline (file, variable, '\0'))
            for (const auto* name : { "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY" })
                if (const auto prefix = std::string (name) + "="; variable.rfind (prefix, 0) == 0)
                    setenv (name, variable.c_str() + prefix.size(), 0);
    }

    struct Wait
    {
        juce::uint32 id = 0;
        bool ended = false, opened = false;
    };

    int onActionInvoked (sd_bus_message* message, void* userData, sd_bus_error*)
    {
        auto& wait = *static_cast<Wait*> (userData);
        juce::uint32 id = 0;
        const char* key = nullptr;

        if (sd_bus_message_read (message, "us", &id, &key) >= 0 && id == wait.id)
        {
            wait.opened = true;
            wait.ended = true;
        }

        return 0;
    }

    int onClosed (sd_bus_message* message, void* userData, sd_bus_error*)
    {
        auto& wait = *static_cast<Wait*> (userData);
        juce::uint32 id = 0, reason = 0;

        // A server may close it right after the button, or before telling of it: a moment's
        // grace lets the button's signal come.
        if (sd_bus_message_read (message, "uu", &id, &reason) >= 0 && id == wait.id)
            wait.ended = true;

        return 0;
    }
}

namespace RemindCommand
{
    bool satOn (const std::vector<JournalEntry>& entries, juce::int64 localDay)
    {
        return std::any_of (entries.begin(), entries.end(), [localDay] (const JournalEntry& entry)
        {
            return JournalLine::dayOf (entry) == localDay;
        });
    }

    juce::int64 today()
    {
        return JournalSummary::today ((juce::int64) std::time (nullptr));
    }

    int run (const juce::String& mainWindowTitle)
    {
        // Read as the program reads it; nothing is written.
        juce::PropertiesFile practice (SettingsFile::practiceOptions());
        const auto reminder = Reminder::read (practice);
        const auto weekday = (juce::Time::getCurrentTime().getDayOfWeek() + 6) % 7 + 1;

        // A timer left from an earlier setting, a day sat or a sitting under way: no reminder.
        if (! reminder.isOn() || ! reminder.appliesOn (weekday)
             || satOn (JournalFile::read (JournalFile::defaultFile()).entries, today())
             || SittingLock::anyoneSitting())
            return 0;

        sd_bus* bus = nullptr;

        if (sd_bus_open_user (&bus) < 0)
            return fail (tr ("no session bus to show the reminder on"));

        Wait wait;
        sd_bus_match_signal (bus, nullptr, notifications, notificationsPath, notifications, "ActionInvoked", onActionInvoked, &wait);
        sd_bus_match_signal (bus, nullptr, notifications, notificationsPath, notifications, "NotificationClosed", onClosed, &wait);

        sd_bus_message* call = nullptr;
        sd_bus_message* reply = nullptr;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        // TRANSLATORS: the reminder's notification; %s is the time of day, such as 07:30.
        const auto body = Texts::fill (tr ("It is %s, the time you set to sit."), { ClockText::write (*reminder.minuteOfDay) });
        const auto summaryText = tr (summary), openText = tr (openLabel);

        auto ok = sd_bus_message_new_method_call (bus, &call, notifications, notificationsPath, notifications, "Notify") >= 0
               && sd_bus_message_append (call, "susss", "Kalmora", 0u, "kalmora", summaryText.toRawUTF8(), body.toRawUTF8()) >= 0
               // A click on the notification itself opens Kalmora too; unlabelled, so that the
               // servers that draw it as a button (Xfce's, MATE's) draw no second one.
               && sd_bus_message_append (call, "as", 4, "default", "", openAction, openText.toRawUTF8()) >= 0
               && sd_bus_message_append (call, "a{sv}", 2, "desktop-entry", "s", "kalmora", "urgency", "y", (uint8_t) 1) >= 0
               // Until answered or dismissed: a person away at that moment sees it on coming back.
               && sd_bus_message_append (call, "i", 0) >= 0
               && sd_bus_call (bus, call, 10'000'000, &error, &reply) >= 0
               && sd_bus_message_read (reply, "u", &wait.id) >= 0;

        const juce::String why = error.message != nullptr ? error.message : tr ("the notification server did not answer");
        sd_bus_error_free (&error);
        sd_bus_message_unref (call);
        sd_bus_message_unref (reply);

        if (! ok)
        {
            sd_bus_flush_close_unref (bus);
            return fail (Texts::fill (tr ("the reminder could not be shown: %s"), { why }));
        }

        const auto deadline = juce::Time::getMillisecondCounterHiRes() + (double) longestWaitUs / 1000.0;
        std::optional<double> graceUntil;

        while (! wait.opened)
        {
            const auto processed = sd_bus_process (bus, nullptr);

            if (processed < 0)
                break;   // the bus went: the session ended

            if (processed > 0)
                continue;

            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (wait.ended && ! graceUntil.has_value())
                graceUntil = now + 500.0;

            const auto until = graceUntil.value_or (deadline);

            if (now >= until)
                break;

            sd_bus_wait (bus, (uint64_t) ((until - now) * 1000.0));
        }

        if (wait.opened)
            takeDisplayFromServer (bus);

        sd_bus_flush_close_unref (bus);

        if (wait.opened && ! openKalmora (mainWindowTitle))
            return fail (tr ("Kalmora could not be started"));

        return 0;
    }
}
