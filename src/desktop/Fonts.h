#pragma once

#include <juce_graphics/juce_graphics.h>

// The program's fonts, measured and drawn the same on JUCE 7 and JUCE 8: JUCE 8 builds a font
// from FontOptions, whose own metrics would set text taller, and deprecates the constructors
// that keep JUCE 7's.
namespace Fonts
{
    inline juce::Font ofHeight (float height, int styleFlags = juce::Font::plain)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions (juce::Font::getDefaultSansSerifFontName(), height, styleFlags)
                               .withMetricsKind (juce::TypefaceMetricsKind::legacy));
       #else
        return juce::Font (height, styleFlags);
       #endif
    }

    // How wide a text is set in a font, on one line.
    inline float widthOf (const juce::Font& font, const juce::String& text)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::GlyphArrangement::getStringWidth (font, text);
       #else
        return font.getStringWidthFloat (text);
       #endif
    }
}
