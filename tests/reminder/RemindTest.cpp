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
#include <fstream>

namespace
{
    constexpr auto notifications = "org.freedesktop.Notifications";
}

class RemindToSit : public RealProgram
{
protected:
    void SetUp() override
    {
        RealProgram::SetUp();
        ASSERT_TRUE (session.startMock ({ "--template", "notification_daemon" }, notifications));
        setReminder ("07:30", "");
        writeSettings (durations (0, 600));
    }

    void setReminder (const juce::String& time, const juce::String& days) const
    {
        juce::StringPairArray practice;
        practice.set ("reminderTime", time);
        practice.set ("reminderDays", days);
        ASSERT_TRUE (SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice));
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

    // Kalmora's main windows on the display started in this test's home (the one the button
    // opens is not a child of ours).
    juce::StringArray mainWindowsOfThisHome() const
    {
        juce::StringArray ours;
        juce::StringArray found;
        found.addLines (TestDisplay::run ({ "xdotool", "search", "--onlyvisible", "--name", "^Kalmora$" }).trim());

        for (auto& window : found)
        {
            const auto pid = TestDisplay::run ({ "xdotool", "getwindowpid", window }).trim();
            // Its variables, one a line (the file tells no size, so it is read to its end).
            std::ifstream environment (("/proc/" + pid + "/environ").toStdString());
            std::string variables ((std::istreambuf_iterator<char> (environment)), std::istreambuf_iterator<char>());
            std::replace (variables.begin(), variables.end(), '\0', '\n');

            if (pid.isNotEmpty() && ("\n" + juce::String (variables)).contains ("\nHOME=" + home.getFullPathName() + "\n"))
                ours.add (window);
        }

        ours.removeEmptyStrings();
        return ours;
    }

    void closeWindows() const
    {
        for (auto& window : mainWindowsOfThisHome())
            TestDisplay::requestClose ((unsigned long) window.getLargeIntValue());

        EXPECT_TRUE (eventually ([this] { return mainWindowsOfThisHome().isEmpty(); }));
    }

    PrivateBus session;
};

TEST_F (RemindToSit, ShowsTheReminderWhoseButtonOpensKalmoraOrBringsForwardTheOneThatRuns)
{
    auto reminding = remind();
    ASSERT_TRUE (eventually ([this] { return notifyCount() == 1; })) << "no notification was shown";
    const auto calls = notifyCalls();
    EXPECT_TRUE (calls.contains ("'Time to sit'")) << calls;
    EXPECT_TRUE (calls.contains ("'07:30'") || calls.contains ("07:30")) << calls;
    EXPECT_TRUE (calls.contains ("'open', 'Open Kalmora'")) << "a button: " << calls;
    EXPECT_TRUE (calls.contains ("'desktop-entry': <'kalmora'>")) << calls;
    EXPECT_FALSE (reminding->waitForExit (1000).has_value()) << "it waits for the button";
    EXPECT_TRUE (mainWindowsOfThisHome().isEmpty());

    emit ("ActionInvoked", "us", "[<uint32 1>, <'open'>]");
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));
    ASSERT_TRUE (eventually ([this] { return mainWindowsOfThisHome().size() == 1; }, 15000)) << "Kalmora opened";

    // Again, with that Kalmora still open: the button brings it forward, and opens no other.
    reminding = remind();
    ASSERT_TRUE (eventually ([this] { return notifyCount() == 2; }));
    emit ("ActionInvoked", "us", "[<uint32 2>, <'default'>]");
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));
    juce::Thread::sleep (2000);
    EXPECT_EQ (mainWindowsOfThisHome().size(), 1) << "brought forward, not opened twice";

    closeWindows();
}

TEST_F (RemindToSit, ClosedWithoutTheButtonItOpensNothing)
{
    auto reminding = remind();
    ASSERT_TRUE (eventually ([this] { return notifyCalls().isNotEmpty(); }));
    emit ("NotificationClosed", "uu", "[<uint32 1>, <uint32 2>]");
    EXPECT_EQ (reminding->waitForExit (10000), std::optional<int> (0));
    juce::Thread::sleep (1500);
    EXPECT_TRUE (mainWindowsOfThisHome().isEmpty());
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
