// The interval bells of the real timer panel, on a clock the test moves: they count the
// meditation sat, so the lead-in and a pause delay them and a reset starts them over.
#include <gtest/gtest.h>
#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "support/RingWatch.h"
#include "support/Components.h"
#include "support/MessageLoop.h"

namespace
{
    class BellsOfThePanel : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            panel = std::make_unique<MainComponent> ([this] { return now; });
            auto& prefs = panel->getPreferencesWindow().getPreferencesComponent();
            findChild<juce::Slider> (prefs, "preMinutes")->setValue (0);
            findChild<juce::Slider> (prefs, "preSeconds")->setValue (1);
            prefs.setMeditationSeconds (10);

            // Whenever a bell rings: how much of the meditation had been sat.
            rings = std::make_unique<RingWatch> (prefs.getAlarmPlayer(), [this]
            {
                rungAt.push_back (10.0 - juce::Time::highResolutionTicksToSeconds (panel->getCountdownState().meditationRemaining));
            });

            panel->getPracticeSettings().setValue ("intervalTimes", "3,6");
            panel->resetCountdown();
        }

        void TearDown() override { rings.reset(); panel.reset(); }

        void startOrPause()
        {
            auto& button = panel->getStartStopButton();
            const auto wanted = ! button.getToggleState();
            button.triggerClick();
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return button.getToggleState() == wanted; }));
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

        juce::int64 now = 1000000;
        std::vector<double> rungAt;
        std::unique_ptr<MainComponent> panel;
        std::unique_ptr<RingWatch> rings;
    };
}

TEST_F (BellsOfThePanel, IntervalBellsCountTheMeditationSatThroughPausesAndStartOverAfterAReset)
{
    startOrPause();
    tickFor (1.1);                                   // the lead-in, then the chime
    ASSERT_EQ (rungAt.size(), 1u);

    tickFor (2.0);
    startOrPause();                                  // paused at 2 s sat
    now += juce::Time::secondsToHighResolutionTicks (60.0);
    startOrPause();
    tickFor (0.2);
    EXPECT_EQ (rungAt.size(), 1u) << "the minute paused is not sat: nothing is due yet";

    tickFor (1.0);
    ASSERT_EQ (rungAt.size(), 2u);
    EXPECT_GE (rungAt[1], 3.0);
    EXPECT_LE (rungAt[1], 3.25) << "one tick after its moment";

    // A reset in the middle: the next sitting rings at 3 s again, and at 6.
    panel->getResetButton().triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); }));
    rungAt.clear();

    startOrPause();
    tickFor (1.1 + 7.0);
    ASSERT_EQ (rungAt.size(), 3u);
    EXPECT_NEAR (rungAt[1], 3.15, 0.1);
    EXPECT_NEAR (rungAt[2], 6.15, 0.1);

    // Through to the end: the end bell, and no interval bell at or after it.
    tickFor (3.5);
    EXPECT_EQ (rungAt.size(), 4u);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! panel->getStartStopButton().getToggleState(); })) << "the run is over";
}
