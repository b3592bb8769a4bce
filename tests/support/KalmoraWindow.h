#pragma once

#include "support/AppProcess.h"

// The real program's main window on the test display, as a person finds and uses it.
namespace KalmoraWindow
{
    // Its main window, or 0 after the timeout.
    unsigned long waitFor (const AppProcess&, int timeoutMs = 15000);

    // The window manager's close request, then the exit code (nothing if it still runs).
    std::optional<int> close (AppProcess&, unsigned long window, int timeoutMs = 5000);

    // The timer panel, from the window's outer frame: a 4-pixel border, the 20-pixel title
    // bar and the 20-pixel menu bar above it.
    juce::Rectangle<int> panelArea (juce::Rectangle<int> frame);

    // Where the time counts, clear of the reset bar below it, which lights up under the mouse.
    juce::Rectangle<int> countdownArea (unsigned long window);

    void clickStartStop (unsigned long window);

    // The thin reset bar along the bottom of the panel.
    void clickReset (unsigned long window);

    // "Kalmora" in the menu bar, then its only item.
    void choosePreferences (unsigned long window);
}
