/*
 * Shows and hides one preferences window, by Escape and by its close button, and checks that
 * hiding it keeps the panel and its values. keyPressed returns true when the window takes the key,
 * and false for Ctrl+Q, which leaves the window up. Each Escape pass must show the window again
 * first, because the pass before hid it.
 */
#include <gtest/gtest.h>
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "support/MessageLoop.h"

TEST (PreferencesWindow, EscapeWithAnyModifiersHidesItAndNothingIsRebuilt)
{
    PreferencesWindow window;
    // Taken before the first showing, so that the comparison at the end would notice a panel made
    // anew.
    auto* panel = &window.getPreferencesComponent();

    EXPECT_EQ (window.getName(), "Preferences");
    EXPECT_EQ (window.getBackgroundColour(), juce::Colours::ivory);
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isResizable());

    const juce::ModifierKeys modifiers[] = { {}, juce::ModifierKeys::shiftModifier,
                                             juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier };

    for (auto m : modifiers)
    {
        window.centreWithSize (420, 270);
        window.setVisible (true);
        EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, m, 0)));
        EXPECT_FALSE (window.isVisible());
    }

    window.setVisible (true);
    EXPECT_FALSE (window.keyPressed (juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 'q')));
    EXPECT_TRUE (window.isVisible());

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    window.closeButtonPressed(); // hiding a hidden window changes nothing
    EXPECT_FALSE (window.isVisible());

    // The same panel, with what was set in it, across showings.
    window.setMeditationSeconds (4200);
    window.setVisible (true);
    EXPECT_EQ (&window.getPreferencesComponent(), panel);
    EXPECT_EQ (window.getMeditationSeconds(), 4200);
    EXPECT_EQ (window.getLeadInSeconds(), 20);
}
