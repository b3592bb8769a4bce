#pragma once

#include <juce_core/juce_core.h>

// Another process's window on the X display, found by its class and title as a window manager
// lists it, and brought forward as a pager would ask for it.
namespace RunningWindow
{
    // False when the display cannot be opened or no such window is shown.
    bool bringForward (const juce::String& windowClass, const juce::String& title);
}
