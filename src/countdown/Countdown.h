#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// The countdown's arithmetic, kept free of widgets so it can be driven with any clock.
// Every time here is a count of ticks of juce::Time's high-resolution clock.

// The five values of a run. Whether it runs is the start/stop button's toggle state.
struct CountdownState
{
    juce::int64 lastTickTime = 0;
    juce::int64 leadInTotal = 0;
    juce::int64 leadInRemaining = 0;
    juce::int64 meditationRemaining = 0;
    bool startChimePending = false;
};

// What a running tick did, so the panel knows what to show and whether to ring.
enum class CountdownTick
{
    leadIn,             // subtracted from the lead-in: repaint the band
    meditation,         // subtracted from the meditation: show the new time
    startChime,         // the first meditation tick: ring, then show the new time
    endOfRun            // the run is over: ring, release the button and reset
};

namespace Countdown
{
    // Restores both phases to their full length and arms the start chime.
    void reset (CountdownState& state, int leadInSeconds, int meditationSeconds);

    // Notes the start time; the remaining counts are left alone, so a pause is never charged.
    void start (CountdownState& state, juce::int64 now);

    // One running tick at clock reading `now`.
    CountdownTick advance (CountdownState& state, juce::int64 now);

    // Tenths of a second the label shows for a remaining count.
    juce::int64 displayTenths (juce::int64 meditationRemaining);

    // The grey band for the lead-in: empty at a full lead-in and when it is over.
    juce::Rectangle<int> leadInBand (juce::int64 leadInRemaining, juce::int64 leadInTotal, int width, int height);

    // The rows that look different when the band changes from one rectangle to the other: the
    // strips its upper and lower edges moved across (an empty band counts as one at the top).
    juce::RectangleList<int> bandChange (juce::Rectangle<int> before, juce::Rectangle<int> after);

    // The panel's children: the label, the start/stop toggle over the upper nine tenths,
    // and the reset bar below it.
    struct PanelLayout
    {
        juce::Rectangle<int> timeLabel, startStopButton, resetButton;
        float fontHeight = 0.0f;
    };

    PanelLayout panelLayout (int width, int height);
}
