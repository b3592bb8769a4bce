#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "desktop/Fonts.h"

// The large time text. It changes ten times a second, mostly in its last digit alone, so a
// new text repaints only the characters that differ from the ones on the screen, not the
// whole label. It is drawn by the look and feel as any label is.
class TimeLabel final : public juce::Label
{
public:
    TimeLabel();

    // Shows the text, repainting only where it differs from the text shown.
    void showText (const juce::String& newText);

    // Where the label's pixels differ between the two texts: every glyph that changed or
    // moved, before and after, with room for ink outside its box.
    juce::RectangleList<int> changedArea (const juce::String& before, const juce::String& after);

private:
    class WholeRepaintFilter;

    // The glyphs as the look and feel places them (juce::LookAndFeel_V2::drawLabel).
    juce::GlyphArrangement arrange (const juce::String& text);

    bool holdingWholeRepaints = false;

    // The text shown, laid out: each tick lays out only the new text.
    struct Layout
    {
        juce::String text;
        juce::Font font = Fonts::ofHeight (14.0f);
        juce::Rectangle<int> area;
        int justification = 0;
        juce::GlyphArrangement glyphs;
    };

    Layout laidOut;

    JUCE_DECLARE_NON_COPYABLE (TimeLabel)
};
