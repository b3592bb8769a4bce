#pragma once

#include <juce_core/juce_core.h>

// JUCE assumes an X display and crashes without one; the program asks first, so a start from a
// text console or an SSH session ends with a message instead.
namespace DisplayProbe
{
    // Empty when the display DISPLAY names can be opened, otherwise why not.
    juce::String problem();
}
