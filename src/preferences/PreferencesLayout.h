#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the preferences panel puts its children for a panel `width` pixels wide. The audio
// settings button's width is fitted to its text afterwards; its left edge stays.
struct PreferencesLayout
{
    juce::Rectangle<int> instructionsLabel, fileLabel, playButton, stopButton, fileChooser,
                         audioSettingsButton, authorLabel, preTimerLabel, preMinutes, preSeconds,
                         timerLabel, hours, minutes, seconds;

    static PreferencesLayout forWidth (int width);
};
