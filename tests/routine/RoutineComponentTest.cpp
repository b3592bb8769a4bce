// The Quiet and Reminder window's controls on the real message loop: what each writes to
// Practice.settings and to the reminder's units, what a half-typed time leaves, and what the
// window says where this desktop cannot be silenced or no systemd user instance runs.
#include <gtest/gtest.h>
#include "quiet/NotificationQuiet.h"
#include "reminder/DailyReminder.h"
#include "routine/RoutineComponent.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include <algorithm>
#include "desktop/Fonts.h"
#include "journal/TimeLocales.h"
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

// On a 12-hour clock the box shows the time as the locale writes it, takes it typed so or
// 24-hour, and is wide enough for it; the file keeps 24-hour either way.
TEST_F (RoutineWindowControls, TheTimeIsOnTheLocalesClock)
{
    TimeLocales locales ({ "en_US.UTF-8" });
    ASSERT_FALSE (locales.failed.contains ("en_US.UTF-8"));
    const auto* before = getenv ("LC_ALL");
    const std::string was = before != nullptr ? before : "";
    setenv ("LC_ALL", "en_US.UTF-8", 1);

    auto window = open();
    auto& time = window->getTimeEditor();
    EXPECT_EQ (time.getText(), "07:30 AM");
    EXPECT_TRUE (time.getTooltip().contains ("07:30 PM")) << time.getTooltip();
    EXPECT_GE ((float) (time.getWidth() - 2 * time.getLeftIndent()), Fonts::widthOf (time.getFont(), "12:58 PM"));

    window->getReminderBox().triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (settings.getValue (Reminder::timeKey), "07:30");

    for (const auto& [typed, kept] : { std::pair { "9:15 pm", "21:15" }, std::pair { "06:05", "06:05" }, std::pair { "13:15 pm", "06:05" } })
    {
        time.setText (typed, true);
        MessageLoop::run (30);
        EXPECT_EQ (settings.getValue (Reminder::timeKey), kept) << typed;
    }

    if (before != nullptr)
        setenv ("LC_ALL", was.c_str(), 1);
    else
        unsetenv ("LC_ALL");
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

TEST (RoutineDayRow, EveryTwoDayBoxesHaveTheSameGapAndEachItsOwnWidth)
{
    struct Case
    {
        const char* what;
        int rowWidth;
        int gap;   // between every two boxes
    };

    const std::vector<int> widths { 50, 48, 52, 48, 40, 44, 47 };   // 329 in all
    const Case cases[] = {
        { "room to spare", 400, 4 },
        { "a short row shares what it has", 340, 1 },
        { "too short for any: the names stay whole", 300, 0 },
    };

    for (const auto& c : cases)
    {
        const juce::Rectangle<int> row (34, 50, c.rowWidth, 24);
        const auto bounds = RoutineComponent::dayBoxBounds (row, widths, 4);
        ASSERT_EQ (bounds.size(), widths.size()) << c.what;
        EXPECT_EQ (bounds.front().getX(), row.getX()) << c.what;

        for (size_t i = 0; i < bounds.size(); ++i)
        {
            EXPECT_EQ (bounds[i].getWidth(), widths[i]) << c.what;
            EXPECT_EQ (bounds[i].getY(), row.getY()) << c.what;
            EXPECT_EQ (bounds[i].getHeight(), row.getHeight()) << c.what;

            if (i > 0)
            {
                EXPECT_EQ (bounds[i].getX() - bounds[i - 1].getRight(), c.gap) << c.what << ", box " << i;
            }
        }
    }
}

namespace
{
    bool isInk (juce::Colour c)
    {
        const auto ivory = juce::Colours::ivory;
        return std::abs (c.getRed() - ivory.getRed()) + std::abs (c.getGreen() - ivory.getGreen())
                 + std::abs (c.getBlue() - ivory.getBlue()) > 60;
    }

    // The blank between each day's name and the next day's tick, as the window draws them.
    std::vector<int> blanksBetweenDays (RoutineComponent& window)
    {
        const auto image = renderOverIvory (window);

        const auto inkedColumn = [&image] (juce::Rectangle<int> box, int x)
        {
            for (int y = box.getY(); y < box.getBottom(); ++y)
                if (isInk (image.getPixelAt (x, y)))
                    return true;

            return false;
        };

        std::vector<int> blanks;

        for (int day = 1; day < 7; ++day)
        {
            const auto box = window.getDayBox (day).getBounds(), next = window.getDayBox (day + 1).getBounds();
            auto lastInk = box.getRight() - 1, firstInk = next.getX();

            while (lastInk > box.getX() && ! inkedColumn (box, lastInk))
                --lastInk;

            while (firstInk < next.getRight() - 1 && ! inkedColumn (next, firstInk))
                ++firstInk;

            blanks.push_back (firstInk - lastInk - 1);
        }

        return blanks;
    }

    // How dark the area is drawn: the sum over its pixels of how far each is from ivory.
    juce::int64 inkIn (RoutineComponent& window, juce::Rectangle<int> area)
    {
        const auto image = renderOverIvory (window);
        juce::int64 sum = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += 255 * 3 - (image.getPixelAt (x, y).getRed() + image.getPixelAt (x, y).getGreen() + image.getPixelAt (x, y).getBlue());

        return sum;
    }
}

// As drawn, with each day's own name: from one day's name to the next day's tick the same blank.
TEST_F (RoutineWindowControls, TheDaysAreDrawnWithTheSameGapBetweenEveryTwo)
{
    auto window = open();

    for (const auto on : { false, true })
    {
        if (on)
        {
            window->getReminderBox().triggerClick();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return window->getReminderBox().getToggleState(); }));
        }

        const auto blanks = blanksBetweenDays (*window);
        ASSERT_EQ (blanks.size(), 6u) << "reminder " << (on ? "on" : "off");
        const auto [fewest, most] = std::minmax_element (blanks.begin(), blanks.end());
        EXPECT_LE (*most - *fewest, 1) << "reminder " << (on ? "on" : "off") << ": " << ::testing::PrintToString (blanks);
        EXPECT_LE (window->getDayBox (7).getRight(), window->getWidth() - 10) << "inside the window's margin";
    }
}

// While the reminder is off its time and days are greyed, skipped by the keyboard, deaf to
// clicks and disabled for a screen reader (the accessibility bridge reads the component's
// enablement); ticked, they take part again, and a window opened on a reminder starts so.
TEST_F (RoutineWindowControls, TheTimeAndTheDaysTakePartOnlyWhileTheReminderIsOn)
{
    auto window = open();
    auto& box = window->getReminderBox();
    auto& time = window->getTimeEditor();
    const auto dayRow = window->getDayBox (1).getBounds().getUnion (window->getDayBox (7).getBounds());
    const auto timeArea = time.getBounds();

    std::vector<juce::Component*> controls { &time };

    for (int day = 1; day <= 7; ++day)
        controls.push_back (&window->getDayBox (day));

    const auto takePart = [&] (bool expected, const char* when)
    {
        const auto focusable = juce::KeyboardFocusTraverser().getAllComponents (window.get());
        EXPECT_NE (std::find (focusable.begin(), focusable.end(), &window->getReminderBox()), focusable.end()) << when;

        for (auto* c : controls)
        {
            EXPECT_EQ (c->isEnabled(), expected) << when << ": " << c->getTitle();
            EXPECT_EQ (std::find (focusable.begin(), focusable.end(), c) != focusable.end(), expected) << when << ": " << c->getTitle();
        }
    };

    ASSERT_FALSE (box.getToggleState());
    takePart (false, "off");
    const auto offDays = inkIn (*window, dayRow), offTime = inkIn (*window, timeArea);

    // A click on a day does nothing while off.
    const auto mondayBefore = window->getDayBox (1).getToggleState();
    window->getDayBox (1).triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (window->getDayBox (1).getToggleState(), mondayBefore);
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "");

    box.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return box.getToggleState(); }));
    takePart (true, "on");
    EXPECT_GT (inkIn (*window, dayRow), offDays * 3 / 2) << "the days drawn darker once on";
    EXPECT_GT (inkIn (*window, timeArea), offTime * 3 / 2) << "and the time";

    window->getDayBox (7).triggerClick();
    MessageLoop::run (50);
    EXPECT_EQ (settings.getValue (Reminder::daysKey), "1,2,3,4,5,6");

    box.triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! box.getToggleState(); }));
    takePart (false, "off again");
    EXPECT_FALSE (window->getDayBox (7).getToggleState()) << "the days kept as they were";

    box.triggerClick();
    MessageLoop::run (50);
    window.reset();
    window = open();
    controls = { &window->getTimeEditor() };

    for (int day = 1; day <= 7; ++day)
        controls.push_back (&window->getDayBox (day));

    ASSERT_TRUE (window->getReminderBox().getToggleState());
    takePart (true, "opened on a reminder");
}
