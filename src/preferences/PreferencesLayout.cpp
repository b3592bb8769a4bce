/*
 * Computes fixed rows for the panel, with only the widths of the instructions, file label and
 * chooser, and the right-hand positions, depending on the panel width.
 */
#include "preferences/PreferencesLayout.h"

PreferencesLayout PreferencesLayout::forWidth (int w)
{
    // A panel narrower than the 20 pixels of margin would otherwise give negative widths.
    const auto nonNegative = [] (int v) { return juce::jmax (0, v); };

    PreferencesLayout l;
    l.instructionsLabel   = { 10, 10, nonNegative (w - 20), 100 };
    l.fileLabel           = { 10, 170, nonNegative ((int) (0.8 * (w - 20))), 20 };
    // Play and stop touch: at width 430 they start at 320 and 370, ending 10 pixels from the edge.
    l.playButton          = { w - 110, 170, 50, 20 };
    l.stopButton          = { w - 60, 170, 50, 20 };
    l.fileChooser         = { 10, 193, nonNegative (w - 20), 20 };
    l.audioSettingsButton = { w - 210, 170, 100, 20 };
    l.authorLabel         = { w - 107, 220, 100, 20 };
    l.preTimerLabel       = { 10, 100, 100, 20 };
    l.preMinutes          = { 110, 100, 100, 20 };
    l.preSeconds          = { 210, 100, 100, 20 };
    l.timerLabel          = { 10, 130, 100, 20 };
    l.hours               = { 110, 130, 100, 20 };
    l.minutes             = { 210, 130, 100, 20 };
    l.seconds             = { 310, 130, 100, 20 };
    return l;
}
