// The journal of the real program: sittings it records, and the Journal window from its menu.
#include <gtest/gtest.h>
#include "journal/JournalFile.h"
#include "journal/JournalWindow.h"
#include "preferences/PreferencesWindow.h"
#include "support/Eventually.h"
#include "support/Fixtures.h"

TEST_F (RealProgram, ACompletedAndAnInterruptedSittingAreInTheJournalAndItsWindow)
{
    const auto journal = home.getChildFile (".Kalmora/Journal.csv");
    const auto entries = [&] { return JournalFile::read (journal).entries; };

    // A sitting this morning, of forty minutes, already in the journal.
    journal.getParentDirectory().createDirectory();
    const JournalEntry morning { (juce::int64) std::time (nullptr) - 60, 0, 2400, 2400, true };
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

    // Stopped by the reset bar a second in.
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (1300);
    const auto panel = KalmoraWindow::panelArea (TestDisplay::geometry (window));
    TestDisplay::click (panel.getCentreX(), panel.getBottom() - 5);
    ASSERT_TRUE (eventually ([&] { return entries().size() == 3; }, 3000));
    EXPECT_FALSE (entries()[2].completed);
    EXPECT_EQ (entries()[2].plannedSeconds, 2);
    EXPECT_EQ (entries()[2].satSeconds, 1);
    EXPECT_EQ (JournalFile::read (journal).unreadableLines, 0);

    // Kalmora, then its Journal item, after Preferences and Bells.
    const auto frame = TestDisplay::geometry (window);
    TestDisplay::click (frame.getX() + 25, frame.getY() + 34);
    juce::Thread::sleep (300);
    TestDisplay::keys ("Down Down Down Return");
    const auto journalWindow = app->waitForWindow (JournalWindow::title, 5000);
    ASSERT_NE (journalWindow, 0u);
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 300), 0u) << "the journal opens alone";

    // Today's square of the calendar is shaded: the last column, in the row of today's weekday.
    TestDisplay::movePointerAway();
    const auto content = TestDisplay::geometry (journalWindow).getTopLeft() + juce::Point<int> (1, 21);
    const auto shot = TestDisplay::screenshot ({ content.x, content.y, 440, 440 });
    int darkest = 255;

    for (int row = 0; row < 7; ++row)
    {
        const auto pixel = shot.getPixelAt (14 + 11 * 16 + 7, 98 + row * 16 + 7);
        darkest = juce::jmin (darkest, (int) pixel.getRed());
    }

    EXPECT_LT (darkest, 128) << "forty minutes today show dark in the calendar";

    // Escape hides it; the program goes on.
    TestDisplay::focus (journalWindow);
    TestDisplay::keys ("Escape");
    EXPECT_TRUE (eventually ([&] { return app->waitForWindow (JournalWindow::title, 100) == 0; }, 3000));
    quit (window);
}
