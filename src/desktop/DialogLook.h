#pragma once

#include "desktop/KalmoraLook.h"

// The look of the program's questions and messages: the program's look on the ivory of its
// other windows, the focused box or button ringed in the focus ring's blue, the button Return
// presses drawn with a firmer edge, and the question, warning and information signs drawn
// whole inside the space given them.
class DialogLook final : public KalmoraLook
{
public:
    static constexpr juce::uint32 background = 0xfffffff0;   // ivory, as the other windows
    static constexpr juce::uint32 focusBlue = 0xff1e64c8;    // the focus ring's (access/FocusRing)
    static constexpr juce::uint32 wrongRed = 0xffb4281e;

    // Set on a button to draw it as the one Return presses.
    static constexpr const char* returnButtonProperty = "kalmoraReturnButton";

    DialogLook();

    static void drawSign (juce::Graphics&, juce::Rectangle<float> area, juce::MessageBoxIconType);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
};
