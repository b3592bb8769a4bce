// The Quiet and Reminder window's controls on the real message loop: what each writes to
// Practice.settings and to the reminder's units, what a half-typed time leaves, and what the
// window says where this desktop cannot be silenced or no systemd user instance runs.
#include <gtest/gtest.h>
#include "quiet/NotificationQuiet.h"
#include "reminder/DailyReminder.h"
#include "routine/RoutineComponent.h"
#include "support/MessageLoop.h"
#include "support/UserManagerMock.h"

namespace
{
    // The session bus of this process, pointed elsewhere while it lives: by default at nothing,
    // so no user instance or notification server answers.
    struct SessionBusAt
    {
        explicit SessionBusAt (const juce::String& address = "unix:path=/nonexistent/kalmora-test-bus")
        {
            if (const auto* was = getenv ("DBUS_SESSION_BUS_ADDRESS"))
                before = was;

            setenv ("DBUS_SESSION_BUS_ADDRESS", address.toRawUTF8(), 1);
        }

        ~SessionBusAt()
        {
            if (before.has_value())
                setenv ("DBUS_SESSION_BUS_ADDRESS", before->c_str(), 1);
            else
                unsetenv ("DBUS_SESSION_BUS_ADDRESS");
        }

        std::optional<std::string> before;
    };

    class RoutineWindowControls : public ::testing::Test
    {
    protected:
        // No notification server answers here: the way is the desktop's, by its names.
        std::unique_ptr<RoutineComponent> open (const char* currentDesktops = "")
        {
            quiet = std::make_unique<NotificationQuiet> (settings, currentDesktops, scratch.getChildFile ("note"));
            reminder = std::make_unique<DailyReminder> (settings, units, juce::File ("/bin/true"));
            auto component = std::make_unique<RoutineComponent> (*quiet, *reminder);
            component->setSize (460, 180);
            return component;
        }

        juce::File timer() const { return units.getChildFile (ReminderUnits::timerName); }

        void TearDown() override
        {
            quiet.reset();
            reminder.reset();
            scratch.deleteRecursively();
        }

        SessionBusAt noBus;
        const juce::File scratch = juce::File::createTempFile ("kalmora-routine");
        const juce::File units = scratch.getChildFile ("systemd/user");
        juce::PropertySet settings;
        std::unique_ptr<NotificationQuiet> quiet;
        std::unique_ptr<DailyReminder> reminder;
    };
}

TEST_F (RoutineWindowControls, TheQuietOptionIsWrittenAndTheWindowSaysWhichWayOrThatThereIsNone)
{
    struct Case
    {
        const char* desktops;
        bool plasmaServer;   // python-dbusmock's stand-in for Plasma's answers on the bus
        juce::String said;
    };

    const Case cases[] = {
        { "",     false, RoutineComponent::noQuietText },
        { "KDE",  false, "Quiet through Plasma" },
        // The server that answers decides, whatever the desktop's name.
        { "XFCE", true,  "Quiet through Plasma" },
    };

    for (const auto& c : cases)
    {
        PrivateBus session;

        if (c.plasmaServer)
        {
            ASSERT_TRUE (session.startMock ({ "--template", KALMORA_TEST_SUPPORT_DIR "/mock_plasma_notifications.py" },
                                            "org.freedesktop.Notifications"));
        }

        SessionBusAt onIt (c.plasmaServer ? session.getAddress() : juce::String ("unix:path=/nonexistent/kalmora-test-bus"));
        settings.clear();
        auto window = open (c.desktops);
        auto& box = window->getQuietBox();
        EXPECT_FALSE (box.getToggleState()) << "off until asked for";
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return window->getQuietNote().getText() == c.said; }))
            << c.desktops << ": " << window->getQuietNote().getText();

        box.triggerClick();
        MessageLoop::runUntil ([&] { return box.getToggleState(); });
        EXPECT_EQ (settings.getValue (NotificationQuiet::optionKey), "1");

        box.triggerClick();
        MessageLoop::runUntil ([&] { return ! box.getToggleState(); });
        EXPECT_EQ (settings.getValue (NotificationQuiet::optionKey), "0");
        EXPECT_EQ (window->getQuietNote().getText(), c.said);
        window.reset();
        quiet.reset();
        reminder.reset();
    }
}

TEST_F (RoutineWindowControls, TheReminderFollowsItsControlsAndAHalfTypedTimeLeavesTheLastGoodOne)
{
    auto window = open();
    auto& box = window->getReminderBox();
    auto& time = window->getTimeEditor();
    EXPECT_FALSE (box.getToggleState());
    EXPECT_EQ (time.getText(), "07:30") << "a time to start from";
    EXPECT_FALSE (timer().exists());

    box.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return box.getToggleState(); }));
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "07:30");
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "") << "every day";
    EXPECT_TRUE (timer().loadFileAsString().contains ("OnCalendar=*-*-* 07:30:00"));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window->getReminderNote().getText() == RoutineComponent::noManagerText; }))
        << window->getReminderNote().getText();

    // Typed a character at a time: only whole times count. Text changes are told from the
    // message loop.
    const auto type = [&] (const char* text) { time.setText (text, true); MessageLoop::run (30); };
    type ("6");
    type ("6:1");
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "07:30");
    EXPECT_NE (time.findColour (juce::TextEditor::outlineColourId), window->getLookAndFeel().findColour (juce::TextEditor::outlineColourId))
        << "marked";
    type ("6:15");
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "06:15");
    EXPECT_TRUE (timer().loadFileAsString().contains ("OnCalendar=*-*-* 06:15:00"));

    // Weekdays only; then no day at all is no reminder, and a day again brings it back.
    window->getDayBox (6).triggerClick();
    window->getDayBox (7).triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "1,2,3,4,5");
    EXPECT_TRUE (timer().loadFileAsString().contains ("OnCalendar=Mon..Fri *-*-* 06:15:00"));

    for (int day = 1; day <= 5; ++day)
        window->getDayBox (day).triggerClick();

    MessageLoop::run (50);
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "");
    EXPECT_FALSE (timer().exists());
    window->getDayBox (3).triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "3");
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "06:15");

    // Turned off: the units go, the days stay for next time.
    box.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! box.getToggleState(); }));
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "");
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "3");
    EXPECT_FALSE (timer().exists());

    // Opened again, the window shows what is kept.
    box.triggerClick();
    MessageLoop::run (50);
    window.reset();
    window = open();
    EXPECT_TRUE (window->getReminderBox().getToggleState());
    EXPECT_EQ (window->getTimeEditor().getText(), "06:15");
    EXPECT_TRUE (window->getDayBox (3).getToggleState());
    EXPECT_FALSE (window->getDayBox (1).getToggleState());
}

// A user instance that does not take the units (it refuses, or reads its units from another
// config folder than the one they were written to) leaves a reminder that would never come:
// the window says so. The folders it reads are the ones systemd itself names for its
// environment; python-dbusmock stands in for the instance on a private bus.
TEST_F (RoutineWindowControls, AReminderTheUserInstanceDoesNotTakeIsSaidNotToBeSet)
{
    struct Case
    {
        const char* what;
        juce::String configHome, refuse, said;
    };

    const auto timerPath = timer().getFullPathName();
    const Case cases[] = {
        { "one reading another config folder", scratch.getChildFile ("elsewhere").getFullPathName(), {},
          "The reminder could not be set: the systemd user instance does not read " + timerPath + "." },
        { "one that refuses", scratch.getFullPathName(), "Reload",
          "The reminder could not be set: the systemd user instance did not read it (Access denied)." },
        { "one that takes it", scratch.getFullPathName(), {}, "Next reminders: 07:30, every day." },
    };

    for (const auto& c : cases)
    {
        PrivateBus session;
        ASSERT_TRUE (startUserManagerMock (session, c.configHome, c.refuse));
        SessionBusAt onIt (session.getAddress());
        settings.clear();
        timer().deleteFile();

        auto window = open();
        window->getReminderBox().triggerClick();
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return window->getReminderNote().getText() == c.said; }, 10000))
            << c.what << ": " << window->getReminderNote().getText();
        window.reset();
        reminder.reset();
        quiet.reset();
    }
}
