#include "access/AccessibleNames.h"

void AccessibleNames::nameFileChooser (juce::FilenameComponent& chooser, const juce::String& what)
{
    chooser.setTitle (what);

    // The box and the button are the chooser's own children, made by its look and feel.
    for (auto* child : chooser.getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            child->setTitle ("choose the " + what);
        else if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
            child->setTitle (what);
    }
}
