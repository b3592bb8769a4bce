#include "common/DurationText.h"
#include <gtest/gtest.h>
#include "support/Ticks.h"
#include "countdown/Countdown.h"

namespace
{
    // Drives a run the way the timer panel does, with a clock the test controls: ticks every
    // `period` seconds of clock time, with optional extra delays before given ticks.
    struct Run
    {
        std::vector<double> alarmTimes;     // clock time of each alarm, seconds after the start
        std::vector<juce::int64> labels;    // the tenths shown after each meditation tick
        double endTime = -1.0;              // clock time of the end-of-run tick
        bool labelMovedInLeadIn = false;
    };

    Run simulate (int leadIn, int meditation, double period = 0.1, std::map<int, double> delays = {},
                  double limitSeconds = 100000.0)
    {
        CountdownState state;
        Countdown::reset (state, leadIn, meditation);
        const auto fullLabel = Countdown::displayTenths (state.meditationRemaining);

        Run run;
        // Whole clock ticks, so the test adds no rounding of its own.
        juce::int64 clock = 0;
        Countdown::start (state, clock);

        for (int tick = 0; juce::Time::highResolutionTicksToSeconds (clock) < limitSeconds; ++tick)
        {
            clock += ticks (period) + (delays.count (tick) ? ticks (delays[tick]) : 0);
            const auto now = juce::Time::highResolutionTicksToSeconds (clock);

            switch (Countdown::advance (state, clock))
            {
                case CountdownTick::leadIn:
                    run.labelMovedInLeadIn |= Countdown::displayTenths (state.meditationRemaining) != fullLabel;
                    break;
                case CountdownTick::startChime:
                    run.alarmTimes.push_back (now);
                    run.labels.push_back (Countdown::displayTenths (state.meditationRemaining));
                    break;
                case CountdownTick::meditation:
                    run.labels.push_back (Countdown::displayTenths (state.meditationRemaining));
                    break;
                case CountdownTick::endOfRun:
                    run.alarmTimes.push_back (now);
                    run.endTime = now;
                    return run;
            }
        }

        return run;
    }
}

TEST (FormatTime, GivesTenCharactersForEveryCount)
{
    const std::pair<juce::int64, const char*> cases[] = {
        { 0, "00:00:00:0" },       { 9, "00:00:00:9" },       { 10, "00:00:01:0" },
        { 599, "00:00:59:9" },     { 600, "00:01:00:0" },     { 11999, "00:19:59:9" },
        { 12000, "00:20:00:0" },   { 12345, "00:20:34:5" },   { 36000, "01:00:00:0" },
        { 50390, "01:23:59:0" },   { 899990, "24:59:59:0" },
        { 2160000, "00:00:00:0" }, // hours wrap at 60
        { 2196010, "01:00:01:0" },
        { -1, "00:00:00:0" },      // an overshoot past zero shows the run as over
        { -12345, "00:00:00:0" },
    };

    for (const auto& [tenths, text] : cases)
        EXPECT_EQ (DurationText::formatTime (tenths), juce::String (text)) << "tenths " << tenths;
}

TEST (Countdown, ResetFillsBothPhasesAndArmsTheChime)
{
    CountdownState state;
    state.startChimePending = false;
    Countdown::reset (state, 20, 1200);

    EXPECT_EQ (state.leadInTotal, ticks (20));
    EXPECT_EQ (state.leadInRemaining, ticks (20));
    EXPECT_EQ (state.meditationRemaining, ticks (1200));
    EXPECT_TRUE (state.startChimePending);
    EXPECT_EQ (Countdown::displayTenths (state.meditationRemaining), 12000);
}

TEST (Countdown, RunsRingOnTheRightTicks)
{
    struct Case
    {
        const char* name;
        int leadIn, meditation;
        double period;
        std::map<int, double> delays;
        double firstChime, firstChimeMax;   // window for the first alarm
        double end, endMax;                 // window for the end alarm
        size_t alarms;
    };

    const Case cases[] = {
        // Nothing to count: the first tick ends the run with the only alarm.
        { "0 s / 0 s", 0, 0, 0.1, {}, 0.1, 0.1, 0.1, 0.1, 1 },
        // No lead-in: the first tick chimes, and already counts.
        { "0 s / 3 s", 0, 3, 0.1, {}, 0.1, 0.1, 3.1, 3.2, 2 },
        // The chime comes 100-200 ms after the lead-in runs out; the end alarm 100-200 ms after
        // the meditation, counted from the tick that ended the lead-in.
        { "20 s / 20 min", 20, 1200, 0.1, {}, 20.1, 20.2, 1220.1, 1220.3, 2 },
        // A lead-in but no meditation: no chime, the run ends one tick after the lead-in.
        { "2 s / 0 s", 2, 0, 0.1, {}, 2.1, 2.2, 2.1, 2.2, 1 },
        // Irregular ticks change only how often the display moves.
        { "ticks every 0.37 s", 1, 10, 0.37, {}, 1.48, 1.48, 11.84, 11.84, 2 },
        // A 25-hour run with 1 s ticks: exactly two alarms, no drift.
        { "25 h", 3600, 86400, 1.0, {}, 3601.0, 3601.0, 90001.0, 90001.0, 2 },
        // The same with 100 ms ticks and a tick blocked for 5 s in the middle.
        { "25 h, late tick", 3600, 86400, 0.1, { { 500000, 5.0 } }, 3600.1, 3600.1, 90000.1, 90000.2, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = simulate (c.leadIn, c.meditation, c.period, c.delays);

        ASSERT_EQ (run.alarmTimes.size(), c.alarms);
        EXPECT_GE (run.alarmTimes.front(), c.firstChime - 1e-6);
        EXPECT_LE (run.alarmTimes.front(), c.firstChimeMax + 1e-6);
        EXPECT_GE (run.endTime, c.end - 1e-6);
        EXPECT_LE (run.endTime, c.endMax + 1e-6);
        EXPECT_FALSE (run.labelMovedInLeadIn);
    }
}

TEST (Countdown, LateTickIsChargedInFullAndTheLabelJumps)
{
    // Tick 100 is the first meditation tick after a 10 s lead-in; tick 150 comes 5 s late.
    const auto run = simulate (10, 60, 0.1, { { 150, 5.0 } });

    ASSERT_GT (run.labels.size(), 52u);
    EXPECT_NEAR ((double) run.labels[0], 599.0, 1.0);                    // 00:00:59:9 at the chime
    EXPECT_NEAR ((double) (run.labels[49] - run.labels[50]), 51.0, 1.0); // 5.1 s at once
    EXPECT_NEAR ((double) (run.labels[50] - run.labels[51]), 1.0, 1.0);  // then back to tenths
    EXPECT_NEAR (run.endTime, 10.0 + 60.0 + 0.1, 0.15);                  // the run still ends on time
}

TEST (Countdown, PauseIsNeverCharged)
{
    CountdownState state;
    Countdown::reset (state, 0, 600);
    Countdown::start (state, ticks (0.0));
    Countdown::advance (state, ticks (0.1));  // chime
    Countdown::advance (state, ticks (30.1)); // 30 s later
    const auto shown = Countdown::displayTenths (state.meditationRemaining);

    // Paused for an hour, then started again.
    Countdown::start (state, ticks (3630.1));
    EXPECT_EQ (Countdown::advance (state, ticks (3630.2)), CountdownTick::meditation);
    EXPECT_EQ (Countdown::displayTenths (state.meditationRemaining), shown - 1);
}

TEST (Countdown, LeadInBandSweepsDownOnce)
{
    const auto total = ticks (20);
    const juce::Rectangle<int> none;

    struct Case { double fraction; juce::Rectangle<int> band; };
    const Case cases[] = {
        { 1.0,  none },                        // not started: nothing shows
        { 0.75, { 0, 0, 600, 2 * 45 } },       // first half grows from the top
        { 0.5,  { 0, 0, 600, 180 } },          // the midpoint covers the panel
        { 0.25, { 0, 180 - 90, 600, 90 } },    // second half shrinks into the bottom
        { 0.01, { 0, 180 - 2, 600, 2 } },
        { 0.0,  none },
        { -0.1, none },
    };

    for (const auto& c : cases)
    {
        const auto band = Countdown::leadInBand ((juce::int64) (c.fraction * (double) total), total, 600, 180);

        if (c.band.isEmpty())
            EXPECT_TRUE (band.isEmpty()) << "fraction " << c.fraction;
        else
            EXPECT_EQ (band, c.band) << "fraction " << c.fraction;
    }

    EXPECT_TRUE (Countdown::leadInBand (0, 0, 600, 180).isEmpty()); // a 0 s lead-in never shows
}

TEST (Countdown, PanelLayoutSplitsTheButtons)
{
    const auto small = Countdown::panelLayout (600, 150);
    EXPECT_EQ (small.timeLabel, juce::Rectangle<int> (0, 0, 600, 140));
    EXPECT_EQ (small.startStopButton, juce::Rectangle<int> (0, 0, 600, 134));
    EXPECT_EQ (small.resetButton, juce::Rectangle<int> (0, 134, 600, 15));
    EXPECT_FLOAT_EQ (small.fontHeight, 125.0f);

    const auto tall = Countdown::panelLayout (400, 300);
    EXPECT_EQ (tall.startStopButton, juce::Rectangle<int> (0, 0, 400, 269));
    EXPECT_EQ (tall.resetButton, juce::Rectangle<int> (0, 269, 400, 30));
    EXPECT_FLOAT_EQ (tall.fontHeight, (float) (700.0 / 6.0));
}

TEST (SpokenTime, SaysWhatTheLabelShowsInWords)
{
    struct Case { juce::int64 shown; bool countsUp; juce::int64 leadInLeft; const char* words; };
    const Case cases[] = {
        { 12000, false, 0, "20 minutes left" },
        { 11999, false, 0, "19 minutes 59 seconds left" },     // whole seconds, as shown
        { 36610, false, 0, "1 hour 1 minute 1 second left" },
        { 72000, false, 0, "2 hours left" },
        { 5, false, 0, "0 seconds left" },
        { -3, false, 0, "0 seconds left" },                    // a tick past the end
        { 27125, true, 0, "45 minutes 12 seconds sat" },
        { 12000, false, 43, "lead-in, 4 seconds left" },       // a running lead-in, not the time shown
        { 12000, false, 9, "lead-in, 0 seconds left" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (DurationText::spoken (c.shown, c.countsUp, c.leadInLeft), juce::String (c.words)) << c.shown << " " << c.leadInLeft;
}
