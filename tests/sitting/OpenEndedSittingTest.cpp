// An open-ended sitting on the real timer panel, on a clock the test moves: the time sat counts
// up, interval bells ring as set, and the reset bar (or a whole day) ends it with the end bell.
#include <gtest/gtest.h>
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "journal/JournalFile.h"
#include "support/RingWatch.h"
#include "support/MessageLoop.h"

namespace
{
    class OpenEndedSitting : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            JournalFile::defaultFile().deleteFile();
            panel = std::make_unique<MainComponent> ([this] { return now; });
            auto& prefs = panel->getPreferencesWindow().getPreferencesComponent();
            prefs.setDurations ({ 0, 1, 0, 20, 0 });
            rings = std::make_unique<RingWatch> (prefs.getAlarmPlayer(), [this] { rung.add (panel->getTimeLabel().getText()); });

            auto bells = panel->getPlan().getBells();
            bells.intervalEverySeconds = 10;
            panel->getPlan().setBells (bells);
            panel->getPlan().setOpenEnded (true);
        }

        void TearDown() override { rings.reset(); panel.reset(); }

        juce::String shown() { return panel->getTimeLabel().getText(); }

        void click (juce::Button& button, bool runningAfter)
        {
            button.triggerClick();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return panel->getStartStopButton().getToggleState() == runningAfter; }));
            MessageLoop::run (20);
        }

        // Ticks a tenth of a second apart for so long.
        void tickFor (double seconds)
        {
            for (double t = 0.0; t < seconds - 1.0e-6; t += 0.1)
            {
                now += juce::Time::secondsToHighResolutionTicks (0.1);
                panel->timerCallback();
            }
        }

        juce::StringArray journalLines()
        {
            return juce::StringArray::fromLines (panel->getJournal().getFile().loadFileAsString().trimEnd());
        }

        juce::int64 now = 1000000;
        juce::StringArray rung;   // the time shown as each bell rang
        std::unique_ptr<MainComponent> panel;
        std::unique_ptr<RingWatch> rings;
    };
}

TEST_F (OpenEndedSitting, CountsUpRingsItsIntervalBellsAndTheResetBarEndsItWithTheEndBell)
{
    EXPECT_EQ (shown(), "00:00:00:0") << "no time set to count down";

    click (panel->getStartStopButton(), true);
    tickFor (1.1);
    ASSERT_EQ (rung, juce::StringArray ("00:00:00:0")) << "the chime at the lead-in's end";

    tickFor (11.9);   // the chime's tick was the first tenth sat
    EXPECT_EQ (shown(), "00:00:12:0");
    ASSERT_EQ (rung.size(), 2) << "the bell every ten seconds sat";
    EXPECT_EQ (rung[1], "00:00:10:0");

    // A pause keeps what was sat; the minute paused is not counted.
    click (panel->getStartStopButton(), false);
    now += juce::Time::secondsToHighResolutionTicks (60.0);
    EXPECT_EQ (shown(), "00:00:12:0");
    click (panel->getStartStopButton(), true);
    tickFor (13.0);
    EXPECT_EQ (shown(), "00:00:25:0");
    EXPECT_EQ (rung, juce::StringArray ({ "00:00:00:0", "00:00:10:0", "00:00:20:0" }));

    // The reset bar ends it: the end bell once, the sitting written as completed, ready again.
    click (panel->getResetButton(), false);
    EXPECT_EQ (rung.size(), 4);
    EXPECT_EQ (shown(), "00:00:00:0");
    const auto lines = journalLines();
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[1].endsWith (",0,25,yes")) << lines[1];

    tickFor (1.0);
    EXPECT_EQ (rung.size(), 4) << "nothing rings after the end";
}

TEST_F (OpenEndedSitting, EndsByItselfAfterADayAndTheResetBarInTheLeadInRingsNothing)
{
    click (panel->getStartStopButton(), true);
    tickFor (0.5);
    click (panel->getResetButton(), false);
    EXPECT_TRUE (rung.isEmpty()) << "a lead-in reset is no end";
    EXPECT_EQ (journalLines().size(), 0);

    click (panel->getStartStopButton(), true);
    tickFor (1.1);
    now += juce::Time::secondsToHighResolutionTicks (24.0 * 3600.0);
    tickFor (0.2);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); }));
    EXPECT_EQ (shown(), "00:00:00:0");
    const auto lines = journalLines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[1].endsWith (",0,86400,yes")) << lines[1];
    EXPECT_TRUE (rung.getReference (rung.size() - 1).startsWith ("24:00:00")) << "the end bell last, a day sat";
}

TEST_F (OpenEndedSitting, TheArrowKeysSetATimeAndSoAnEnd)
{
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::rightKey), panel.get()));
    EXPECT_FALSE (panel->getPlan().isOpenEnded());
    EXPECT_EQ (panel->getPracticeSettings().getValue ("openEnded"), "0");
    EXPECT_EQ (shown(), "00:21:00:0");

    // Back on: the full time is gone from the window again.
    panel->getPlan().setOpenEnded (true);
    EXPECT_EQ (shown(), "00:00:00:0");
}
