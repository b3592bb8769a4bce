// What the real timer panel records in the journal, and what the journal window shows of it.
#include <gtest/gtest.h>
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "journal/JournalComponent.h"
#include "journal/JournalText.h"
#include "support/Components.h"
#include "support/MessageLoop.h"
#include "support/SettingsDocument.h"

namespace
{
    juce::int64 ticks (double seconds) { return juce::Time::secondsToHighResolutionTicks (seconds); }

    // One thing a person does to the panel: start or pause, let time pass (with a tick at the
    // end of it, or none while paused), press reset, change the meditation with an arrow key, or
    // quit; or the end of a run releasing the start/stop button.
    enum class Step { startOrPause, reset, arrowKey, quit, endSettles };

    struct Action
    {
        Step step = Step::startOrPause;
        double seconds = 0.0;           // with no step: how long passes before the next tick
        bool isTick = false;
    };

    Action tick (double seconds) { Action a; a.seconds = seconds; a.isTick = true; return a; }
    Action wait (double seconds) { Action a; a.seconds = seconds; return a; }
    Action act (Step step) { Action a; a.step = step; return a; }

    // The real panel with its real preferences, following a clock the test moves, each tick
    // called by the test itself.
    class JournalOfThePanel : public ::testing::Test
    {
    protected:
        void SetUp() override { startAfresh(); }
        void TearDown() override { panel.reset(); }

        // A new panel (the old one quits) over an empty journal.
        void startAfresh()
        {
            panel.reset();
            JournalFile::defaultFile().deleteFile();
            panel = std::make_unique<MainComponent> ([this] { return now; });
            panel->setSize (600, 180);
            auto& prefs = panel->getPreferencesWindow().getPreferencesComponent();
            findChild<juce::Slider> (prefs, "preMinutes")->setValue (0);
            findChild<juce::Slider> (prefs, "preSeconds")->setValue (1);   // lead-in 1 s
            prefs.setMeditationSeconds (3);                                // meditation 3 s
            panel->resetCountdown();
        }

        void perform (const Action& a)
        {
            if (a.seconds > 0.0)
            {
                now += ticks (a.seconds);

                if (a.isTick)
                    panel->timerCallback();

                return;
            }

            switch (a.step)
            {
                case Step::startOrPause:
                {
                    auto& button = panel->getStartStopButton();
                    const auto wanted = ! button.getToggleState();
                    button.triggerClick();
                    ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState() == wanted; }));
                    break;
                }
                case Step::reset:
                    panel->getResetButton().triggerClick();
                    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); }));
                    MessageLoop::run (20);
                    break;
                case Step::arrowKey:
                    ASSERT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::rightKey), nullptr));
                    break;
                case Step::quit:
                    panel.reset();
                    break;
                case Step::endSettles:
                    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); }));
                    break;
            }
        }

        juce::int64 now = 1000;
        std::unique_ptr<MainComponent> panel;
    };
}

TEST_F (JournalOfThePanel, RecordsEachSittingWhoseMeditationBeganOnceWhenItEnds)
{
    const auto startOrPause = act (Step::startOrPause);
    const auto leadInOver = tick (1.1), chime = tick (0.5);

    struct Expected { int sat; bool completed; };
    struct Case { const char* name; std::vector<Action> actions; std::vector<Expected> recorded; };

    const Case cases[] = {
        { "completed", { startOrPause, leadInOver, chime, tick (2.6), tick (0.1) }, { { 3, true } } },
        { "reset in the meditation", { startOrPause, leadInOver, chime, tick (1.0), act (Step::reset) }, { { 1, false } } },
        { "paused and resumed: one sitting",
          { startOrPause, leadInOver, chime, tick (0.7), startOrPause, wait (30.0), startOrPause, tick (1.0), tick (1.0), tick (0.1) },
          { { 3, true } } },
        { "quit while running", { startOrPause, leadInOver, chime, tick (1.6), act (Step::quit) }, { { 2, false } } },
        { "quit while paused", { startOrPause, leadInOver, chime, tick (1.6), startOrPause, act (Step::quit) }, { { 2, false } } },
        { "durations changed while paused",
          { startOrPause, leadInOver, chime, tick (0.6), startOrPause, act (Step::arrowKey) }, { { 1, false } } },
        { "lead-in only, paused", { startOrPause, tick (0.5), startOrPause, act (Step::quit) }, {} },
        { "lead-in only, reset", { startOrPause, tick (0.5), act (Step::reset), act (Step::quit) }, {} },
        { "lead-in over, reset before the meditation's first tick", { startOrPause, leadInOver, act (Step::reset) }, {} },
        { "two sittings", { startOrPause, leadInOver, chime, tick (2.6), tick (0.1), act (Step::endSettles),
                            startOrPause, leadInOver, chime, act (Step::reset) }, { { 3, true }, { 0, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startAfresh();

        for (const auto& a : c.actions)
            perform (a);

        const auto contents = JournalFile::read (JournalFile::defaultFile());
        EXPECT_EQ (contents.unreadableLines, 0);
        ASSERT_EQ (contents.entries.size(), c.recorded.size());

        for (size_t i = 0; i < c.recorded.size(); ++i)
        {
            const auto& entry = contents.entries[i];
            EXPECT_EQ (entry.plannedSeconds, 3);
            EXPECT_EQ (entry.satSeconds, c.recorded[i].sat);
            EXPECT_EQ (entry.completed, c.recorded[i].completed);
            EXPECT_LE (std::abs (entry.started - (juce::int64) std::time (nullptr)), 60);
        }
    }
}

TEST_F (JournalOfThePanel, TheWindowShowsWhatWasSatAndUpdatesWhenASittingIsRecorded)
{
    const auto file = JournalFile::defaultFile();
    file.getParentDirectory().createDirectory();
    const auto yesterday = (juce::int64) std::time (nullptr) - 86400;
    const JournalEntry earlier { yesterday, 0, 1200, 600, false, {} };
    ASSERT_TRUE (file.replaceWithText (juce::String (JournalLine::header) + "\n" + JournalLine::format (earlier)
                                       + "\nsomething written by hand\n", false, false, "\n"));

    JournalComponent window (panel->getJournal(), panel->getPracticeSettings());
    window.setSize (440, 420);
    EXPECT_EQ (window.getSummary().allTime.sittings, 1);
    EXPECT_EQ (window.getUnreadableLines(), 1);
    EXPECT_EQ (window.getSummary().streak, 1);
    EXPECT_TRUE (window.getLatestLabel().getText().contains (JournalText::sittingLine (earlier)));
    EXPECT_TRUE (window.getLatestLabel().getText().contains ("10:00 of 20:00  (ended early)"));

    // A sitting ends while the window is open.
    for (const auto& a : { act (Step::startOrPause), tick (1.1), tick (0.5), tick (2.6), tick (0.1) })
        perform (a);

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return window.getSummary().allTime.sittings == 2; }));
    EXPECT_EQ (window.getSummary().today.sittings, 1);
    EXPECT_EQ (window.getSummary().today.seconds, 3);
    // The sitting just sat first, then yesterday's.
    const auto justSat = JournalFile::read (file).entries.back();
    EXPECT_EQ (justSat.satSeconds, 3);
    EXPECT_TRUE (window.getLatestLabel().getText().startsWith (JournalText::sittingLine (justSat) + "\n"
                                                                  + JournalText::sittingLine (earlier)))
        << window.getLatestLabel().getText();
    EXPECT_TRUE (window.getLatestLabel().getText().contains ("0:03 of 0:03\n")) << "completed: no mark";
    EXPECT_EQ (window.getSummary().streak, 2);

    // The streak is shown only when asked for, and the choice is kept in Practice.settings.
    EXPECT_FALSE (window.getStreakLabel().isVisible());
    window.getStreakToggle().setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (window.getStreakLabel().isVisible());
    EXPECT_EQ (window.getStreakLabel().getText(), "2 days in a row");

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".Kalmora");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return SettingsDocument::storedValue (folder.getChildFile ("Practice.settings"), "showStreak")
                                                         == std::optional<juce::String> ("1"); }, 6000));
    EXPECT_FALSE (folder.getChildFile ("Kalmora.settings").loadFileAsString().contains ("showStreak"));

    // Export: an exact copy, also over an existing file.
    const auto exported = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("export", ".csv");
    ASSERT_TRUE (exported.replaceWithText ("old"));
    EXPECT_EQ (window.exportTo (exported), "");
    EXPECT_EQ (exported.loadFileAsString(), file.loadFileAsString());
    EXPECT_NE (window.exportTo (juce::File ("/nonexistent-folder/x.csv")), "");
    exported.deleteFile();
}
