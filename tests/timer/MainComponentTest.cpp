#include <gtest/gtest.h>
#include "support/Ticks.h"
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "support/RingWatch.h"
#include "support/TestDisplay.h"
#include "support/Components.h"
#include "support/MessageLoop.h"

namespace
{
    // The real panel with its real preferences, on the real message loop, following a clock
    // the test moves by hand.
    class TimerPanel : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            panel = std::make_unique<MainComponent> ([this] { return now; });
            panel->setSize (600, 180);
            rings = std::make_unique<RingWatch> (prefs().getAlarmPlayer(), [this] { ++alarms; });
        }

        void TearDown() override { rings.reset(); panel.reset(); }

        PreferencesComponent& prefs() { return panel->getPreferencesWindow().getPreferencesComponent(); }
        juce::TextButton& startStop() { return panel->getStartStopButton(); }
        juce::String label() { return panel->getTimeLabel().getText(); }

        // Sets the durations the way a person does, through the sliders.
        void setDurations (int leadInSeconds, int meditationSeconds)
        {
            findChild<juce::Slider> (prefs(), "preMinutes")->setValue (leadInSeconds / 60);
            findChild<juce::Slider> (prefs(), "preSeconds")->setValue (leadInSeconds % 60);
            prefs().setMeditationSeconds (meditationSeconds);
            panel->resetCountdown();
        }

        // A click as the button gets it: posted, then delivered by the message loop.
        void clickAndWait (juce::Button& button, bool expectToggle)
        {
            button.triggerClick();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return startStop().getToggleState() == expectToggle; }));
        }

        // Moves the clock, then lets the panel's own 100 ms timer tick once.
        // Moves the clock and gives the panel the tick its running timer would: exactly one,
        // whatever the machine's load. Ticks the real timer adds meanwhile see no time pass.
        void advanceAndTick (double seconds)
        {
            now += ticks (seconds);

            if (panel->isTimerRunning())
                panel->timerCallback();
        }

        juce::int64 now = 1000;
        int alarms = 0;
        std::unique_ptr<MainComponent> panel;
        std::unique_ptr<RingWatch> rings;
    };
}

TEST_F (TimerPanel, RunGoesThroughLeadInAndMeditationAndEnds)
{
    setDurations (1, 2);
    EXPECT_EQ (label(), "00:00:02:0");

    clickAndWait (startStop(), true);
    advanceAndTick (0.5);
    EXPECT_EQ (label(), "00:00:02:0");         // the label stays during the lead-in
    EXPECT_EQ (alarms, 0);

    advanceAndTick (0.6);                       // lead-in over
    advanceAndTick (0.5);                       // first meditation tick: the chime
    EXPECT_EQ (alarms, 1);
    EXPECT_EQ (label(), "00:00:01:5");

    advanceAndTick (1.6);                       // meditation over; the next tick ends the run
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! startStop().getToggleState(); }));
    EXPECT_EQ (alarms, 2);
    EXPECT_EQ (label(), "00:00:02:0");
    EXPECT_GT (panel->getCountdownState().leadInRemaining, 0);

    // Released, with the preferences closed, the timer stops; ticks already on their way when
    // it stopped ring nothing, however late they come.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->isTimerRunning(); }));

    for (int late = 0; late < 3; ++late)
    {
        now += ticks (2.5);
        panel->timerCallback();
    }

    EXPECT_EQ (alarms, 2);
    EXPECT_EQ (label(), "00:00:02:0");
}

TEST_F (TimerPanel, StoppingInTheLeadInRestartsItAndPausingInTheMeditationKeepsTime)
{
    setDurations (10, 600);
    clickAndWait (startStop(), true);
    advanceAndTick (4.0);
    EXPECT_LT (panel->getCountdownState().leadInRemaining, ticks (10));

    clickAndWait (startStop(), false);
    EXPECT_EQ (panel->getCountdownState().leadInRemaining, ticks (10));

    clickAndWait (startStop(), true);
    advanceAndTick (10.0);
    advanceAndTick (30.0);
    EXPECT_EQ (label(), "00:09:30:0");

    clickAndWait (startStop(), false);
    now += ticks (3600.0);                      // an hour's pause is not charged
    clickAndWait (startStop(), true);
    advanceAndTick (1.0);
    EXPECT_EQ (label(), "00:09:29:0");
    EXPECT_EQ (alarms, 1);
}

TEST_F (TimerPanel, ResetWhileRunningReleasesTheButtonAndRestoresTheTime)
{
    setDurations (0, 60);
    clickAndWait (startStop(), true);
    advanceAndTick (0.1);
    advanceAndTick (20.0);
    EXPECT_EQ (label(), "00:00:39:9");

    clickAndWait (panel->getResetButton(), false);
    EXPECT_EQ (label(), "00:01:00:0");
    MessageLoop::run (150);
    EXPECT_EQ (label(), "00:01:00:0");
    EXPECT_TRUE (panel->getCountdownState().startChimePending);
}

TEST_F (TimerPanel, ArrowKeysChangeTheMeditationOnlyWhileStopped)
{
    setDurations (20, 1200);

    struct Case { int key; const char* shown; };
    const Case cases[] = {
        { juce::KeyPress::upKey,    "01:20:00:0" },
        { juce::KeyPress::rightKey, "01:21:00:0" },
        { juce::KeyPress::leftKey,  "01:20:00:0" },
        { juce::KeyPress::downKey,  "00:20:00:0" },
        { juce::KeyPress::downKey,  "00:00:00:0" }, // below zero is clamped
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (panel->keyPressed (juce::KeyPress (c.key, juce::ModifierKeys::shiftModifier, 0), nullptr));
        EXPECT_EQ (label(), c.shown);
    }

    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a'), nullptr));

    prefs().setMeditationSeconds (30);
    panel->resetCountdown();
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::leftKey), nullptr));
    EXPECT_EQ (label(), "00:00:00:0");

    panel->keyPressed (juce::KeyPress (juce::KeyPress::upKey), nullptr);
    clickAndWait (startStop(), true);
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::upKey), nullptr));
    EXPECT_EQ (prefs().getMeditationSeconds(), 3600);
}

TEST_F (TimerPanel, PreferencesPauseARunAndTheirSlidersReachTheLabel)
{
    setDurations (10, 600);
    auto& window = panel->getPreferencesWindow();

    // In the lead-in: the run is released and the lead-in starts over.
    clickAndWait (startStop(), true);
    advanceAndTick (3.0);
    panel->showPreferences();
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.getWidth(), 420);
    EXPECT_EQ (window.getHeight(), 270);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! startStop().getToggleState(); }));
    EXPECT_EQ (panel->getCountdownState().leadInRemaining, ticks (10));
    EXPECT_TRUE (panel->isTimerRunning());

    // Stopped with the window open: a slider change shows within a tick.
    findChild<juce::Slider> (prefs(), "minutes")->setValue (5);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return label() == "00:05:00:0"; }, 300));

    // Closing the window stops the timer at the next tick.
    window.closeButtonPressed();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->isTimerRunning(); }, 300));

    // In the meditation: paused, keeping the time shown.
    clickAndWait (startStop(), true);
    advanceAndTick (10.0);
    advanceAndTick (60.0);
    EXPECT_EQ (label(), "00:04:00:0");
    panel->showPreferences();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! startStop().getToggleState(); }));
    MessageLoop::run (250);
    EXPECT_EQ (label(), "00:04:00:0");
    EXPECT_TRUE (window.isVisible());
}

TEST_F (TimerPanel, PreferencesPollingResetsOnlyAfterAChange)
{
    // Default durations, and the changed flag still set from start-up.
    clickAndWait (startStop(), true);
    advanceAndTick (20.0);
    advanceAndTick (60.0);
    clickAndWait (startStop(), false);
    EXPECT_EQ (label(), "00:19:00:0");

    // The first idle tick after start-up resets, although nothing was changed.
    panel->showPreferences();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return label() == "00:20:00:0"; }, 300));

    // Later openings keep a paused countdown as long as no slider moves.
    panel->getPreferencesWindow().closeButtonPressed();
    clickAndWait (startStop(), true);
    advanceAndTick (20.0);
    advanceAndTick (30.0);
    clickAndWait (startStop(), false);
    panel->showPreferences();
    MessageLoop::run (250);
    EXPECT_EQ (label(), "00:19:30:0");
}

TEST_F (TimerPanel, LeadInBandShowsOverTheIvoryWhileRunning)
{
    setDurations (20, 60);

    const auto pixel = [this] (int x, int y) { return renderOverIvory (*panel).getPixelAt (x, y); };
    const auto ivoryUnderBand = juce::Colours::ivory.overlaidWith (juce::Colour (0x80808080));

    clickAndWait (startStop(), true);
    advanceAndTick (5.0);                        // a quarter: the band covers the top 90 rows

    // The panel's own drawing is the band's exact colour over the ivory ...
    juce::Image own (juce::Image::RGB, 600, 180, true);
    {
        juce::Graphics g (own);
        g.fillAll (juce::Colours::ivory);
        panel->paint (g);
    }
    EXPECT_NEAR (own.getPixelAt (300, 89).getRed(), ivoryUnderBand.getRed(), 1);
    EXPECT_NEAR (own.getPixelAt (300, 89).getBlue(), ivoryUnderBand.getBlue(), 1);
    EXPECT_EQ (own.getPixelAt (300, 90).getARGB(), juce::Colours::ivory.getARGB());

    // ... and it shows through the clear start/stop button.
    EXPECT_LT (pixel (8, 20).getRed(), 215);
    EXPECT_GT (pixel (8, 150).getRed(), 235);

    advanceAndTick (10.0);                       // three quarters: only the bottom 90 rows
    EXPECT_GT (pixel (8, 20).getRed(), 235);
    EXPECT_LT (pixel (8, 150).getRed(), 215);
}

// Each tick repaints only what changed: the band's moving edges, the digits that changed. What
// the screen then shows must be what a full redraw shows, in every phase of a sitting.
TEST_F (TimerPanel, TheScreenAfterEachTickIsWhatAFullRedrawShows)
{
    juce::DocumentWindow window ("Kalmora", juce::Colours::ivory, 0);
    window.setContentNonOwned (panel.get(), true);
    window.setTopLeftPosition (40, 40);

    // No hover light on the buttons: the pointer is away before the window comes, so no
    // leave event is still on its way when the first picture is taken.
    TestDisplay::movePointerAway();
    window.setVisible (true);

    // 01:00:01:0 with a 2 s lead-in: the band grows, shrinks and goes; then the tenths, the
    // seconds and every other digit change.
    setDurations (2, 3601);
    clickAndWait (startStop(), true);

    // A click shows the button down for a moment; the count is compared without it.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! startStop().isDown(); }));

    const std::pair<double, const char*> steps[] = {
        { 0.5, "band growing" }, { 0.7, "band shrinking" }, { 0.9, "lead-in over" },
        { 0.2, "chime" }, { 0.1, "tenths" }, { 0.8, "every digit" }, { 0.3, "seconds and tenths" },
    };

    for (const auto& [seconds, what] : steps)
    {
        advanceAndTick (seconds);
        ASSERT_TRUE (TestDisplay::waitUntilDrawn (window)) << what;
        const auto ticked = TestDisplay::screenshot (panel->getScreenBounds());

        panel->repaint();
        ASSERT_TRUE (TestDisplay::waitUntilDrawn (window)) << what;
        const auto redrawn = TestDisplay::screenshot (panel->getScreenBounds());

        ASSERT_TRUE (ticked.isValid());
        EXPECT_TRUE (samePixels (ticked, redrawn, redrawnTextTolerance)) << what << ", " << label();
    }

    EXPECT_EQ (label(), "00:59:59:6");
    startStop().triggerClick();
    MessageLoop::run (50);
}

TEST_F (TimerPanel, ATickThatChangesOneDigitRepaintsLittleOfTheLabel)
{
    auto& timeLabel = dynamic_cast<TimeLabel&> (panel->getTimeLabel());
    const auto width = timeLabel.getWidth();

    EXPECT_TRUE (timeLabel.changedArea ("00:20:00:0", "00:20:00:0").isEmpty());
    EXPECT_LT (timeLabel.changedArea ("00:19:59:9", "00:19:59:8").getBounds().getWidth(), width / 4);

    const auto allDigits = timeLabel.changedArea ("01:00:00:0", "00:59:59:9").getBounds();
    EXPECT_GT (allDigits.getWidth(), width / 2);
    EXPECT_TRUE (allDigits.contains (timeLabel.changedArea ("00:59:59:9", "00:59:59:8").getBounds()));
}
