#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's number widget, as the preferences have it: a text box with small up and down
// buttons, whole numbers from `minimum` to `maximum` with a suffix, a popup menu, the arrow
// keys once Tab reaches it, and a title a screen reader speaks. Set without notifying.
namespace IncDecSlider
{
    void setUp (juce::Slider&, int minimum, int maximum, int value,
                const juce::String& suffix, const juce::String& title);
}
