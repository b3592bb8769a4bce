#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application icon, drawn in code so that every size is sharp. The PNG files in
// resources/icons are made from this drawing by the kalmora_make_icons tool.
namespace AppIcon
{
    // The sizes the icon is shipped in, in pixels square.
    constexpr int sizes[] = { 16, 32, 128, 256, 512 };

    // Draws the icon into a square image of the given size (ARGB, transparent corners).
    juce::Image create (int size);

    // Gives a top-level window's native peer the icon, for the window manager and task bar.
    void applyTo (juce::Component& topLevelWindow);
}
