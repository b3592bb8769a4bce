#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "common/Texts.h"

class SavedSittingStore;
class SittingPlan;

// The questions asked about saved sittings, each in a small window of its own that leaves
// the program running. What is asked for is done when the person answers, as long as the
// window that asked is still there.
namespace SittingDialogs
{
    inline constexpr const char* saveTitle = N_ ("Save as a sitting");
    inline constexpr const char* renameTitle = N_ ("Rename the sitting");

    // Asks for a name (offering one) and saves what is set now; an empty one is refused in the
    // window, and a name already used asks whether to replace that sitting.
    void askToSave (SavedSittingStore&, const SittingPlan&, juce::Component& asker);

    // Asks for a new name; an empty one, or one another sitting has, is refused with a reason
    // in the window, which stays open with what was typed.
    void askToRename (SavedSittingStore&, int index, juce::Component& asker);

    // Asks first; Return, like Escape, keeps the sitting.
    void askToDelete (SavedSittingStore&, int index, juce::Component& asker);
}
