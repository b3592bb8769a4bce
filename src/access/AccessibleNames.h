#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Names a screen reader gives controls whose own text says little.
namespace AccessibleNames
{
    // A file chooser's box is the file `what` is, its "..." button chooses it.
    void nameFileChooser (juce::FilenameComponent& chooser, const juce::String& what);
}
