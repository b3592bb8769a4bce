#include "access/AccessibleNames.h"
#include "common/Texts.h"

void AccessibleNames::nameFileChooser (juce::FilenameComponent& chooser, const juce::String& what)
{
    chooser.setTitle (what);

    // The box and the button are the chooser's own children, made by its look and feel.
    for (auto* child : chooser.getChildren())
    {
        if (dynamic_cast<juce::Button*> (child) != nullptr)
            // TRANSLATORS: the button beside a file's box; %s is what the file is, such as "alarm sound".
            child->setTitle (Texts::fill (tr ("choose the %s"), { what }));
        else if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
            child->setTitle (what);
    }
}
