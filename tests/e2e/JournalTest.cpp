// The journal of the real program: sittings it records, and the Journal window from its menu.
#include <gtest/gtest.h>
#include "journal/Journal.h"
#include "journal/JournalComponent.h"
#include "journal/JournalFile.h"
#include "journal/JournalRow.h"
#include "journal/JournalSummary.h"
#include "journal/JournalWindow.h"
#include "preferences/PreferencesWindow.h"
#include "support/Components.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"

namespace
{
    // Where the journal panel puts its calendar and its list at this size: a panel of the
    // program's own, laid out here over no journal.
    struct JournalLayout
    {
        juce::Rectangle<int> calendar, list;
    };

    JournalLayout journalLayout (juce::Rectangle<int> content)
    {
        juce::TemporaryFile none (".csv");
        Journal journal (none.getFile());
        juce::PropertySet settings;
        JournalComponent panel (journal, settings);
        panel.setSize (content.getWidth(), content.getHeight());
        const auto* calendar = descendantsOf<JournalCalendar> (panel).front();
        return { calendar->getBounds(), panel.getSittingsList().getBounds() };
    }

    // The middle of a day's square in the calendar: its week's column and its row counted from
    // the locale's first weekday.
    juce::Point<int> calendarDay (juce::Rectangle<int> calendar, int week, int row)
    {
        return calendar.getPosition()
             + juce::Point<int> (JournalCalendar::dayNamesWidth + week * JournalCalendar::pitch + JournalCalendar::square / 2,
                                 JournalCalendar::monthNamesHeight + row * JournalCalendar::pitch + JournalCalendar::square / 2);
    }
}

TEST_F (RealProgram, ACompletedAndAnInterruptedSittingAreInTheJournalAndItsWindow)
{
    const auto journal = home.getChildFile (".Kalmora/Journal.csv");
    const auto entries = [&] { return JournalFile::read (journal).entries; };

    // A sitting earlier today, of forty minutes, already in the journal: a minute ago, or at
    // midnight if that was less than a minute ago.
    journal.getParentDirectory().createDirectory();
    const auto now = (juce::int64) std::time (nullptr);
    const auto startOfToday = [now]
    {
        auto t = (time_t) now;
        std::tm local {};
        localtime_r (&t, &local);
        local.tm_hour = local.tm_min = local.tm_sec = 0;
        local.tm_isdst = -1;
        return (juce::int64) std::mktime (&local);
    }();
    const JournalEntry morning { juce::jmax (now - 60, startOfToday), 0, 2400, 2400, true, {} };
    ASSERT_TRUE (JournalFile::append (journal, { morning }).wasOk());

    writeSettings (durations (0, 2));
    const auto window = startShowing();
    ASSERT_NE (window, 0u);

    // Sat to the end bell.
    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return entries().size() == 2; }, 6000)) << journal.loadFileAsString();
    EXPECT_EQ (entries()[0], morning);
    EXPECT_TRUE (entries()[1].completed);
    EXPECT_EQ (entries()[1].satSeconds, 2);

    // A minute more (the right arrow key, while stopped), then stopped by the reset bar a second
    // or so in: the time sat, whatever a loaded machine adds to the second, and not completed.
    const auto countdown = KalmoraWindow::countdownArea (window);
    const auto twoSeconds = TestDisplay::screenshot (countdown);
    TestDisplay::focus (window);
    TestDisplay::keys ("Right");
    ASSERT_TRUE (eventually ([&] { return ! samePixels (twoSeconds, TestDisplay::screenshot (countdown)); }, 3000));
    const auto stopped = TestDisplay::screenshot (countdown);
    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return ! samePixels (stopped, TestDisplay::screenshot (countdown)); }, 3000));
    juce::Thread::sleep (1300);
    const auto panel = KalmoraWindow::panelArea (TestDisplay::geometry (window));
    TestDisplay::click (panel.getCentreX(), panel.getBottom() - 5);
    ASSERT_TRUE (eventually ([&] { return entries().size() == 3; }, 3000));
    EXPECT_FALSE (entries()[2].completed);
    EXPECT_EQ (entries()[2].plannedSeconds, 62);
    EXPECT_GE (entries()[2].satSeconds, 1);
    EXPECT_LE (entries()[2].satSeconds, 3);
    EXPECT_EQ (JournalFile::read (journal).unreadableLines, 0);

    // Kalmora, then its Journal item, after Preferences and Bells.
    const auto frame = TestDisplay::geometry (window);
    TestDisplay::click (frame.getX() + 25, frame.getY() + 34);
    juce::Thread::sleep (300);
    TestDisplay::keys ("Down Down Down Return");
    const auto journalWindow = app->waitForWindow (JournalWindow::title, 5000);
    ASSERT_NE (journalWindow, 0u);
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 300), 0u) << "the journal opens alone";

    // Today's square of the calendar is shaded: the last column, in the row of today's weekday
    // counted from the locale's first; the other days of this week have nothing.
    TestDisplay::movePointerAway();
    const auto content = TestDisplay::geometry (journalWindow).withTrimmedLeft (1).withTrimmedTop (21).withTrimmedRight (1).withTrimmedBottom (1);
    const auto layout = journalLayout (content);
    const auto shot = TestDisplay::screenshot (content);
    const auto today = JournalSummary::today ((juce::int64) std::time (nullptr));
    const auto todaysRow = (JournalSummary::weekday (today) - JournalSummary::localeFirstWeekday() + 7) % 7;

    for (int row = 0; row < 7; ++row)
    {
        const auto day = calendarDay (layout.calendar, JournalSummary::calendarWeeks - 1, row);
        const auto red = (int) shot.getPixelAt (day.x, day.y).getRed();

        if (row == todaysRow)
            EXPECT_LT (red, 128) << "forty minutes today show dark in the calendar";
        else
            EXPECT_GT (red, 200) << "row " << row << " of this week, today being row " << todaysRow;
    }

    // The sitting just stopped is selected at the top of the list, and it has no note: its
    // row, tinted as selected, is one line tall.
    const auto isSelectedTint = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() - c.getRed() > 25; };
    const auto tintAt = layout.list.getX() + 4;
    auto tinted = 0;

    for (auto y = layout.list.getY() + 1; y < layout.list.getBottom() && isSelectedTint (shot.getPixelAt (tintAt, y)); ++y)
        ++tinted;

    EXPECT_EQ (tinted, JournalRow::height (false));

    // Escape hides it; the program goes on.
    TestDisplay::focus (journalWindow);
    TestDisplay::keys ("Escape");
    EXPECT_TRUE (eventually ([&] { return app->waitForWindow (JournalWindow::title, 100) == 0; }, 3000));
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 0), 0u) << "nor did the preferences open later";
    quit (window);
}
