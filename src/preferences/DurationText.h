#pragma once

#include <juce_core/juce_core.h>

// How a duration travels between a slider and the settings file.
namespace DurationText
{
    // Reads like the C library's wide-character integer conversion: leading white space, an
    // optional sign, then digits up to the first other character; no digits gives 0. Values
    // beyond the int range saturate; the slider clamps to its own range afterwards.
    int parse (const juce::String& text);

    // A slider value as the file stores it: a plain whole number such as "20".
    juce::String format (double sliderValue);
}
