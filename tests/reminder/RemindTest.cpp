// `kalmora --remind` as the reminder's timer starts it: the real program on a private session
// bus with python-dbusmock's notification daemon, the button pressed and the notification
// closed through the mock, and the window it opens found on the test display.
#include <gtest/gtest.h>
#include "desktop/SittingLock.h"
#include "journal/JournalEntry.h"
#include "reminder/RemindCommand.h"
#include "reminder/ReminderUnits.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/PrivateBus.h"
#include "support/UserManagerMock.h"
#include <csignal>
#include <fstream>

namespace
{
    constexpr auto notifications = "org.freedesktop.Notifications";

    // A process's environment, a variable a line (the file tells no size, so it is read to
    // its end).
    juce::String environmentOf (const juce::String& pid)
    {
        std::ifstream environment (("/proc/" + pid + "/environ").toStdString());
        std::string variables ((std::istreambuf_iterator<char> (environment)), std::istreambuf_iterator<char>());
        std::replace (variables.begin(), variables.end(), '\0', '\n');
        return "\n" + juce::String (variables);
    }
}

// What reminding starts: the windows and the processes of Kalmora started in this test's home,
// found on the display and in /proc (the one the button opens is in a session of its own, no
// child of ours), and ended with the test.
class Reminding : public RealProgram
{
protected:
    void TearDown() override
    {
        for (auto pid : kalmorasOfThisHome())
            ::kill (pid, SIGKILL);

        RealProgram::TearDown();
    }

    bool ofThisHome (const juce::String& pid) const
    {
        return pid.isNotEmpty() && environmentOf (pid).contains ("\nHOME=" + home.getFullPathName() + "\n");
    }

    // Every Kalmora process started in this home, reminders included.
    juce::Array<int> kalmorasOfThisHome() const
    {
        juce::Array<int> found;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto pid = entry.getFile().getFileName();

            if (pid.containsOnly ("0123456789") && juce::File ("/proc/" + pid + "/exe").getLinkedTarget() == juce::File (KALMORA_APP_PATH)
                 && ofThisHome (pid))
                found.add (pid.getIntValue());
        }

        return found;
    }

    // Kalmora's main windows shown on the display, started in this home.
    juce::StringArray mainWindowsOfThisHome() const
    {
        juce::StringArray ours;
        juce::StringArray found;
        found.addLines (TestDisplay::run ({ "xdotool", "search", "--onlyvisible", "--name", "^Kalmora$" }).trim());

        for (auto& window : found)
            if (window.isNotEmpty() && ofThisHome (TestDisplay::run ({ "xdotool", "getwindowpid", window }).trim()))
                ours.add (window);

        return ours;
    }

    void setReminder (const juce::String& time, const juce::String& days) const
    {
        juce::StringPairArray practice;
        practice.set ("reminderTime", time);
        practice.set ("reminderDays", days);
        ASSERT_TRUE (SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice));
    }
};

class RemindToSit : public Reminding
{
protected:
    void SetUp() override
    {
        RealProgram::SetUp();
        ASSERT_TRUE (session.startMock ({ "--template", "notification_daemon" }, notifications));
        setReminder ("07:30", "");
        writeSettings (durations (0, 600));
    }

    juce::StringPairArray onTheBus() const
    {
        juce::StringPairArray environment;
        environment.set ("DBUS_SESSION_BUS_ADDRESS", session.getAddress());
        return environment;
    }

    std::unique_ptr<AppProcess> remind() const { return start ({ "--remind" }, onTheBus()); }

    // A method of the mock's, through gdbus: its printed reply.
    juce::String mock (const juce::StringArray& methodAndArguments) const
    {
        juce::StringArray command { "gdbus", "call", "--address", session.getAddress(), "--dest", notifications,
                                    "--object-path", "/org/freedesktop/Notifications", "--method" };
        command.addArray (methodAndArguments);
        return TestDisplay::run (command);
    }

    juce::String notifyCalls() const
    {
        const auto calls = mock ({ "org.freedesktop.DBus.Mock.GetCalls" });
        return calls.contains ("'Notify'") ? calls : juce::String();
    }

    int notifyCount() const
    {
        auto calls = mock ({ "org.freedesktop.DBus.Mock.GetCalls" });
        int count = 0;

        for (auto at = calls.indexOf ("'Notify'"); at >= 0; at = calls.indexOf (at + 1, "'Notify'"))
            ++count;

        return count;
    }

    void emit (const juce::String& signal, const juce::String& signature, const juce::String& arguments) const
    {
        mock ({ "org.freedesktop.DBus.Mock.EmitSignal", notifications, signal, signature, arguments });
    }

    PrivateBus session;
};

TEST_F (RemindToSit, ShowsTheReminderWhoseButtonOpensKalmoraOrBringsForwardTheOneThatRuns)
{
    auto reminding = remind();
    ASSERT_TRUE (eventually ([this] { return notifyCount() == 1; })) << "no notification was shown";
    const auto calls = notifyCalls();
    EXPECT_TRUE (calls.contains ("'Time to sit'")) << calls;
    EXPECT_TRUE (calls.contains ("07:30")) << calls;
    // One button: the click on the notification itself unlabelled, so no server draws two.
    EXPECT_TRUE (calls.contains ("['default', '', 'open', 'Open Kalmora']")) << calls;
    EXPECT_TRUE (calls.contains ("'desktop-entry': <'kalmora'>")) << calls;
    EXPECT_TRUE (calls.contains ("<0>])")) << "kept until answered: " << calls;
    EXPECT_FALSE (reminding->waitForExit (1000).has_value()) << "it waits for the button";
    EXPECT_TRUE (kalmorasOfThisHome().size() == 1) << "nothing opened yet";

    emit ("ActionInvoked", "us", "[<uint32 1>, <'open'>]");
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));
    ASSERT_TRUE (eventually ([this] { return mainWindowsOfThisHome().size() == 1; }, 15000)) << "Kalmora opened";

    // Again, with that Kalmora still open but hidden: the click on the notification shows it
    // again, and opens no other.
    const auto opened = (unsigned long) mainWindowsOfThisHome()[0].getLargeIntValue();
    TestDisplay::run ({ "xdotool", "windowunmap", "--sync", juce::String (opened) });
    ASSERT_TRUE (mainWindowsOfThisHome().isEmpty());
    reminding = remind();
    ASSERT_TRUE (eventually ([this] { return notifyCount() == 2; }));
    emit ("ActionInvoked", "us", "[<uint32 2>, <'default'>]");
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));
    EXPECT_TRUE (eventually ([&] { return mainWindowsOfThisHome() == juce::StringArray (juce::String (opened)); }))
        << "brought forward";
    EXPECT_EQ (kalmorasOfThisHome().size(), 1) << "not opened twice";
}

TEST_F (RemindToSit, ClosedWithoutTheButtonItOpensNothing)
{
    auto reminding = remind();
    ASSERT_TRUE (eventually ([this] { return notifyCalls().isNotEmpty(); }));
    emit ("NotificationClosed", "uu", "[<uint32 1>, <uint32 2>]");
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));

    // A Kalmora it opened would be running by the time it exits.
    EXPECT_TRUE (kalmorasOfThisHome().isEmpty());
}
TEST_F (RemindToSit, NoReminderOnADaySatOrBeingSatOrNotSetFor)
{
    const auto weekday = (juce::Time::getCurrentTime().getDayOfWeek() + 6) % 7 + 1;
    const auto journal = home.getChildFile (".Kalmora/Journal.csv");

    struct Case
    {
        const char* what;
        std::function<void()> prepare, undo;
    };

    SittingLock lock (home.getChildFile (".Kalmora/Sitting.lock"));

    const Case cases[] = {
        { "a sitting in the journal today",
          [&]
          {
              JournalEntry sat;
              sat.started = juce::Time::currentTimeMillis() / 1000;
              sat.offsetSeconds = juce::Time::getCurrentTime().getUTCOffsetSeconds();
              sat.plannedSeconds = sat.satSeconds = 1200;
              sat.completed = true;
              journal.replaceWithText (juce::String (JournalLine::header) + "\n" + JournalLine::format (sat) + "\n", false, false, "\n");
          },
          [&] { journal.deleteFile(); } },
        { "a sitting under way", [&] { lock.setSitting (true); }, [&] { lock.setSitting (false); } },
        { "a reminder for tomorrow only", [&] { setReminder ("07:30", juce::String (weekday % 7 + 1)); },
          [&] { setReminder ("07:30", ""); } },
        { "no reminder set", [&] { setReminder ("", ""); }, [&] { setReminder ("07:30", ""); } },
    };

    for (const auto& c : cases)
    {
        c.prepare();
        auto reminding = remind();
        EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0)) << c.what;
        EXPECT_EQ (notifyCalls(), "") << c.what;
        c.undo();
    }

    // The check itself: with nothing of the above, it reminds.
    auto reminding = remind();
    EXPECT_TRUE (eventually ([this] { return notifyCalls().isNotEmpty(); }));
}

TEST_F (RemindToSit, WithNoNotificationServerItSaysSoAndFails)
{
    PrivateBus empty;
    juce::StringPairArray environment;
    environment.set ("DBUS_SESSION_BUS_ADDRESS", empty.getAddress());
    auto reminding = start ({ "--remind" }, environment);
    EXPECT_EQ (reminding->waitForExit (15000), std::optional<int> (1));
}

// The reminder as Xfce's own server (xfce4-notifyd, with xfconfd) shows it, started as a
// systemd user instance starts the service the program wrote: only the variables a user
// instance gives its services (no display: this session never told it of one), in the
// service's working directory. Its one button, clicked on the screen, opens Kalmora there.
class RemindOnXfce : public Reminding
{
protected:
    void SetUp() override
    {
        RealProgram::SetUp();
        ASSERT_TRUE (session.addInstalledService ("org.xfce.Xfconf"));
        ASSERT_TRUE (session.addInstalledService (notifications, "org.xfce.xfce4-notifyd.Notifications"))
            << "xfce4-notifyd is not installed (scripts/install-deps.sh installs it)";
        setReminder ("07:30", "");
        writeSettings (durations (0, 600));
    }

    juce::StringPairArray storeEnvironment() const
    {
        juce::StringPairArray environment;
        environment.set ("XDG_CONFIG_HOME", configHome.getFullPathName());
        return environment;
    }

    juce::String run (const juce::StringArray& command) const
    {
        juce::StringArray line { "env", "DBUS_SESSION_BUS_ADDRESS=" + session.getAddress(),
                                 "XDG_CONFIG_HOME=" + configHome.getFullPathName() };
        line.addArray (command);
        return TestDisplay::run (line);
    }

    // The server's banners on the screen, as window ids.
    juce::StringArray banners() const
    {
        const auto server = session.ownerProcess (notifications);
        auto found = server > 0 ? juce::StringArray::fromLines (TestDisplay::run ({ "xdotool", "search", "--onlyvisible", "--pid", juce::String (server) }))
                                : juce::StringArray();
        found.removeEmptyStrings();
        return found;
    }

    // The program's service, started the way its unit says.
    std::unique_ptr<AppProcess> startAsTheUserInstanceWould() const
    {
        juce::StringArray lines;
        lines.addLines (home.getChildFile (".config/systemd/user").getChildFile (ReminderUnits::serviceName).loadFileAsString());
        juce::String command, folder;

        for (auto& line : lines)
        {
            if (line.startsWith ("ExecStart="))
                command = line.fromFirstOccurrenceOf ("=", false, false);

            if (line.startsWith ("WorkingDirectory="))
                folder = line.fromFirstOccurrenceOf ("=", false, false).replace ("%%", "%");
        }

        EXPECT_TRUE (command.startsWith ("\"")) << command;
        EXPECT_TRUE (folder.isNotEmpty());

        AppProcess::Options options;
        options.program = command.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false).replace ("%%", "%");
        options.arguments = juce::StringArray::fromTokens (command.fromLastOccurrenceOf ("\"", false, false).trim(), " ", {});
        options.workingDirectory = juce::File (folder);
        options.home = home;

        // What a user instance gives its services; for the sound server that a desktop's
        // runtime folder leads to, the test's own JACK server; and no system bus.
        options.launcher = { "/usr/bin/env", "-i", "HOME=" + home.getFullPathName(), "USER=kalmora", "LOGNAME=kalmora",
                             "SHELL=/bin/sh", "PATH=/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR=" + root.getFullPathName(),
                             "DBUS_SESSION_BUS_ADDRESS=" + session.getAddress(),
                             "DBUS_SYSTEM_BUS_ADDRESS=" + juce::SystemStats::getEnvironmentVariable ("DBUS_SYSTEM_BUS_ADDRESS", {}),
                             "ALSA_CONFIG_PATH=" + juce::SystemStats::getEnvironmentVariable ("ALSA_CONFIG_PATH", {}) };

        for (auto* sound : { "JACK_DEFAULT_SERVER", "JACK_NO_AUDIO_RESERVATION" })
            if (const auto* value = std::getenv (sound))
                options.launcher.add (juce::String (sound) + "=" + value);
        return std::make_unique<AppProcess> (options);
    }

    const juce::File configHome = [this] { auto f = root.getChildFile ("config"); f.createDirectory(); return f; }();
    PrivateBus session { storeEnvironment() };
};

TEST_F (RemindOnXfce, StaysPastTheServersTimeOutAndItsOneButtonOpensKalmoraWithoutADisplayOfItsOwn)
{
    // The program writes its units as a person's start does.
    const auto window = startShowing();
    ASSERT_NE (window, 0u);
    quit (window);

    // A server's own time-out of a second, so that staying is seen at once.
    run ({ "xfconf-query", "-c", "xfce4-notifyd", "-p", "/expire-timeout", "-n", "-t", "int", "-s", "1" });
    ASSERT_EQ (run ({ "xfconf-query", "-c", "xfce4-notifyd", "-p", "/expire-timeout" }).trim(), "1");

    auto reminding = startAsTheUserInstanceWould();
    ASSERT_TRUE (eventually ([&] { return banners().size() == 1; }, 10000)) << "no reminder was drawn";
    const auto reminder = banners()[0];

    // One of the server's own length, sent after the reminder, goes first.
    run ({ "gdbus", "call", "--session", "--dest", notifications, "--object-path", "/org/freedesktop/Notifications",
           "--method", "org.freedesktop.Notifications.Notify", "--", "test", "0", "''", "'Goes'", "''", "[]", "{}", "-1" });
    ASSERT_TRUE (eventually ([&] { return banners().size() == 2; }));
    EXPECT_TRUE (eventually ([&] { return banners().size() == 1; }, 10000)) << "the server's time-out never came";
    EXPECT_EQ (banners(), juce::StringArray (reminder)) << "the reminder went with the server's time-out";
    EXPECT_FALSE (reminding->waitForExit (0).has_value()) << "it waits for the button";

    TestDisplay::keepScreenshot ("reminder-Xfce");

    // Its button, at the foot of the banner on its right.
    const auto frame = TestDisplay::geometry ((unsigned long) reminder.getLargeIntValue());
    TestDisplay::click (frame.getRight() - 70, frame.getBottom() - 32);
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));
    EXPECT_TRUE (eventually ([this] { return mainWindowsOfThisHome().size() == 1; }, 15000)) << "Kalmora did not open";
}

// The reminder's timer kept in line with Practice.settings at each start, a hand edit
// included, and a running systemd user instance (python-dbusmock's, on the private bus) told
// only when something changed.
class ReminderTimerOfTheProgram : public RealProgram
{
protected:
    void startManager()
    {
        ASSERT_TRUE (startUserManagerMock (session, home.getChildFile (".config").getFullPathName()));
    }

    juce::String managerCall (const juce::StringArray& methodAndArguments) const
    {
        juce::StringArray command { "gdbus", "call", "--address", session.getAddress(), "--dest", manager,
                                    "--object-path", "/org/freedesktop/systemd1", "--method" };
        command.addArray (methodAndArguments);
        return TestDisplay::run (command);
    }

    juce::String managerCalls() const { return managerCall ({ "org.freedesktop.DBus.Mock.GetCalls" }); }

    // Started with this reminder set by hand, and quit once the timer files are as they should be.
    void startWith (const juce::String& time, const juce::String& days, const std::function<bool()>& settled)
    {
        juce::StringPairArray practice;
        practice.set ("reminderTime", time);
        practice.set ("reminderDays", days);
        ASSERT_TRUE (SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice));

        juce::StringPairArray environment;
        environment.set ("DBUS_SESSION_BUS_ADDRESS", session.getAddress());
        const auto window = startShowing ({}, environment);
        ASSERT_NE (window, 0u);
        EXPECT_TRUE (eventually (settled)) << time << " " << days;

        // What it tells the instance at the start is told by the time it has quit.
        quit (window);
    }

    juce::File units() const { return home.getChildFile (".config/systemd/user"); }
    juce::String timer() const { return units().getChildFile (ReminderUnits::timerName).loadFileAsString(); }
    bool enabled() const { return units().getChildFile ("timers.target.wants").getChildFile (ReminderUnits::timerName).isSymbolicLink(); }

    static constexpr auto manager = "org.freedesktop.systemd1";
    static constexpr auto managerInterface = "org.freedesktop.systemd1.Manager";
    PrivateBus session;
};

TEST_F (ReminderTimerOfTheProgram, BroughtInLineAtEachStartAndARunningInstanceToldOfChanges)
{
    // No user instance: the units are written all the same, for when one starts.
    startWith ("07:30", "1,2,3,4,5", [this] { return enabled() && timer().contains ("OnCalendar=Mon..Fri *-*-* 07:30:00"); });
    EXPECT_TRUE (units().getChildFile (ReminderUnits::serviceName).loadFileAsString().contains (" --remind\n"));

    startManager();
    startWith ("08:00", "1,2,3,4,5", [this] { return managerCalls().contains ("'RestartUnit'"); });
    EXPECT_TRUE (timer().contains ("OnCalendar=Mon..Fri *-*-* 08:00:00"));
    const auto told = managerCalls();
    EXPECT_TRUE (told.contains ("'Reload'")) << told;
    EXPECT_TRUE (told.contains ("'RestartUnit', [<'kalmora-reminder.timer'>, <'replace'>]")) << told;
    EXPECT_LT (told.indexOf ("'Reload'"), told.indexOf ("'RestartUnit'")) << "read again before it is started anew";

    // Nothing changed: nothing to tell, and only a look that it still reads the timer there.
    startWith ("08:00", "1,2,3,4,5", [] { return true; });
    const auto after = managerCalls();
    EXPECT_EQ (after.indexOf (told.length() - 3, "'Reload'"), -1) << after;
    EXPECT_EQ (after.indexOf (told.length() - 3, "'RestartUnit'"), -1) << after;
    EXPECT_NE (after.indexOf (told.length() - 3, "'LoadUnit'"), -1) << "looked: " << after;

    startWith ("", "1,2,3,4,5", [this] { return managerCalls().contains ("'StopUnit'"); });
    EXPECT_FALSE (units().getChildFile (ReminderUnits::timerName).exists());
    EXPECT_FALSE (units().getChildFile (ReminderUnits::serviceName).exists());
    EXPECT_FALSE (enabled());
}
