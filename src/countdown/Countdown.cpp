#include "countdown/Countdown.h"

void Countdown::reset (CountdownState& state, int leadInSeconds, int meditationSeconds)
{
    state.meditationRemaining = juce::Time::secondsToHighResolutionTicks ((double) meditationSeconds);
    state.leadInTotal = juce::Time::secondsToHighResolutionTicks ((double) leadInSeconds);
    state.leadInRemaining = state.leadInTotal;
    state.startChimePending = true;
}

void Countdown::start (CountdownState& state, juce::int64 now)
{
    state.lastTickTime = now;
}

CountdownTick Countdown::advance (CountdownState& state, juce::int64 now)
{
    // Each tick charges the clock time since the last one, so late or merged ticks cost nothing.
    const auto elapsed = now - state.lastTickTime;
    state.lastTickTime = now;

    if (state.leadInRemaining > 0)
    {
        // Any overshoot of the lead-in is dropped: the meditation starts at this reading.
        state.leadInRemaining -= elapsed;
        return CountdownTick::leadIn;
    }

    if (state.meditationRemaining <= 0)
        return CountdownTick::endOfRun;

    auto result = CountdownTick::meditation;

    if (state.startChimePending)
    {
        state.startChimePending = false;
        result = CountdownTick::startChime;
    }

    state.meditationRemaining -= elapsed;
    return result;
}

juce::int64 Countdown::displayTenths (juce::int64 meditationRemaining)
{
    return (juce::int64) (juce::Time::highResolutionTicksToSeconds (meditationRemaining) * 10.0);
}

juce::Rectangle<int> Countdown::leadInBand (juce::int64 leadInRemaining, juce::int64 leadInTotal, int width, int height)
{
    if (leadInRemaining <= 0 || leadInTotal <= 0)
        return {};

    // The band grows from the top edge until it covers the panel at half time, then its upper
    // edge moves down into the bottom edge.
    const auto r = (float) ((double) leadInRemaining / (double) leadInTotal);

    if (r > 0.5f)
        return { 0, 0, width, 2 * (int) ((1.0 - (double) r) * height) };

    const auto h = 2 * (int) ((double) r * height);
    return { 0, height - h, width, h };
}

juce::RectangleList<int> Countdown::bandChange (juce::Rectangle<int> before, juce::Rectangle<int> after)
{
    const auto width = juce::jmax (before.getRight(), after.getRight());
    juce::RectangleList<int> strips;

    const auto addRows = [&] (int y1, int y2)
    {
        if (y1 != y2)
            strips.add ({ 0, juce::jmin (y1, y2), width, std::abs (y1 - y2) });
    };

    addRows (before.getY(), after.getY());
    addRows (before.getBottom(), after.getBottom());
    strips.consolidate();
    return strips;
}

Countdown::PanelLayout Countdown::panelLayout (int width, int height)
{
    // Single-precision factors, products in double precision, truncated.
    const auto buttonHeight = (int) ((double) 0.9f * height);
    const auto resetHeight  = (int) ((double) 0.1f * height);

    PanelLayout layout;
    layout.timeLabel       = { 0, 0, width, height - 10 };
    layout.startStopButton = { 0, 0, width, buttonHeight };
    layout.resetButton     = { 0, buttonHeight, width, resetHeight };
    layout.fontHeight      = (float) ((double) (width + height) / 6.0);
    return layout;
}
