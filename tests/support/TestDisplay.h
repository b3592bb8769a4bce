#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The test display, through xdotool, ImageMagick and the xclient tool.
namespace TestDisplay
{
    juce::String run (const juce::StringArray& command, int timeoutMs = 10000);

    // Position and size of a window's outer frame on the screen.
    juce::Rectangle<int> geometry (unsigned long window);
    juce::String title (unsigned long window);

    void click (int screenX, int screenY);

    // Off every window, and long enough for the buttons to repaint without their hover light.
    void movePointerAway();
    void focus (unsigned long window);
    void keys (const juce::String& keysyms);       // e.g. "Up", "Down Return", "shift+Escape"
    void type (const juce::String& text);
    void requestClose (unsigned long window);      // the window manager's close request

    // For a window of this process: returns once everything it was asked to draw is on the
    // screen (drawn, and the X server done with it), running the message loop meanwhile.
    // False if it is still drawing after the time-out.
    bool waitUntilDrawn (juce::Component&, int timeoutMs = 3000);

    juce::Image screenshot();
    juce::Image screenshot (juce::Rectangle<int> area);

    // The screen as it is now, kept as NAME.png in the folder KALMORA_TEST_SCREENSHOTS names,
    // for a person to look at; nothing when it names none.
    void keepScreenshot (const juce::String& name);
}
