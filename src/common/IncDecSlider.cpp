/*
 * Sets up a slider as a whole-number box with buttons, silently.
 */
#include "common/IncDecSlider.h"

void IncDecSlider::setUp (juce::Slider& slider, int minimum, int maximum, int value,
                          const juce::String& suffix, const juce::String& title)
{
    slider.setTitle (title);
    slider.setWantsKeyboardFocus (true);

    // The range must come before the value, which is clamped to the range in force: a new JUCE
    // slider ends at 10, so 30 would become 10.
    slider.setRange ((double) minimum, (double) maximum, 1.0);
    slider.setPopupMenuEnabled (true);
    slider.setValue ((double) value, juce::dontSendNotification);
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 20);
    slider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    slider.setTextValueSuffix (suffix);
}
