#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's file chooser box, which Tab leaves as it entered it. JUCE's own finds the next control
// from its box or its "..." button only if the chooser itself takes the keyboard focus, which
// it never does: Tab from the button went back to the window's first control instead.
class SoundChooser final : public juce::FilenameComponent
{
public:
    using juce::FilenameComponent::FilenameComponent;

    // The window's order, as for every other control.
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        return juce::Component::createKeyboardFocusTraverser();
    }
};
