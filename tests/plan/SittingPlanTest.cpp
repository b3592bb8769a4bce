// The plan for the next sitting, on the real timer panel and a clock the test moves: what a
// change through it resets, what it leaves alone, and what it writes.
#include <gtest/gtest.h>
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "journal/JournalFile.h"
#include "support/MessageLoop.h"

namespace
{
    class PlanOfThePanel : public ::testing::Test, private juce::ChangeListener
    {
    protected:
        void SetUp() override
        {
            JournalFile::defaultFile().deleteFile();
            panel = std::make_unique<MainComponent> ([this] { return now; });
            panel->getPreferencesWindow().getPreferencesComponent().setDurations ({ 0, 1, 0, 20, 0 });
            panel->resetCountdown();
            panel->getPlan().addChangeListener (this);
        }

        void TearDown() override
        {
            panel->getPlan().removeChangeListener (this);
            panel.reset();
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override  { ++changes; }

        juce::String shown() { return panel->getTimeLabel().getText(); }
        int journalSittings() { return JournalFile::read (panel->getJournal().getFile()).entries.size(); }

        // Started, five seconds into the meditation (after the lead-in's second), paused.
        void sitAndPause()
        {
            auto& button = panel->getStartStopButton();
            button.triggerClick();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState(); }));

            for (int i = 0; i < 60; ++i)
            {
                now += juce::Time::secondsToHighResolutionTicks (0.1);
                panel->timerCallback();
            }

            button.triggerClick();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! button.getToggleState(); }));
            ASSERT_EQ (shown(), "00:19:55:0");
        }

        juce::int64 now = 1000000;
        int changes = 0;
        std::unique_ptr<MainComponent> panel;
    };
}

// Bells changed under a paused sitting leave it where it was; a changed kind or time ends it.
TEST_F (PlanOfThePanel, OnlyAChangeOfTimeOrKindResetsAPausedSitting)
{
    sitAndPause();
    auto& plan = panel->getPlan();

    auto bells = plan.getBells();
    bells.endStrikes = 3;
    plan.setBells (bells);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (shown(), "00:19:55:0") << "the bells alone";
    EXPECT_EQ (journalSittings(), 0);

    plan.setOpenEnded (true);
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (shown(), "00:00:00:0") << "reset to an open-ended sitting";
    EXPECT_EQ (journalSittings(), 1) << "the paused sitting ended short";

    plan.setOpenEnded (true);
    EXPECT_EQ (changes, 2) << "nothing changed, nothing told";
}

// An arrow key in an open-ended sitting sets a time: one change, one reset.
TEST_F (PlanOfThePanel, AnArrowKeyInAnOpenEndedSittingIsOneChange)
{
    panel->getPlan().setOpenEnded (true);
    changes = 0;

    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::rightKey), panel.get()));
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (panel->getPlan().isOpenEnded());
    EXPECT_EQ (shown(), "00:21:00:0");
}

// A change of one bell writes that bell's key alone: the file keeps the keys it had.
TEST (SittingPlan, ABellChangedWritesOnlyItsOwnKey)
{
    struct InMemory final : DurationSettings
    {
        Durations getDurations() const override         { return values; }
        void setDurations (const Durations& d) override  { values = d; }
        void setMeditationSeconds (int s) override       { values = Durations::of (values.leadInTotal(), s); }
        Durations values;
    } durations;

    juce::PropertySet practice;
    practice.setValue ("intervalTimes", "300,x");   // kept as the person wrote it
    SittingPlan plan (durations, practice);

    auto bells = plan.getBells();
    bells.endStrikes = 3;
    plan.setBells (bells);

    EXPECT_EQ (practice.getAllProperties().getAllKeys(), juce::StringArray ({ "intervalTimes", "endStrikes" }));
    EXPECT_EQ (practice.getValue ("endStrikes"), "3");
    EXPECT_EQ (practice.getValue ("intervalTimes"), "300,x");
    EXPECT_EQ (plan.get().bells.endStrikes, 3);
}
