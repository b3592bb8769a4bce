#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce { class LookAndFeel; }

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

    // The platform's own sans-serif, whatever family the look draws the language in: the
    // timer's digits, which every font has, keep the widths its layout is measured for.
    inline juce::Font digitsOfHeight (float height)
    {
        const auto typeface = juce::Font::getDefaultTypefaceForFont (ofHeight (height));
        const auto family = typeface != nullptr ? typeface->getName() : juce::Font::getDefaultSansSerifFontName();
       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions (family, height, juce::Font::plain).withMetricsKind (juce::TypefaceMetricsKind::legacy));
       #else
        return juce::Font (family, height, juce::Font::plain);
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

    // The fontconfig name of a locale's language: "ja" for ja_JP.UTF-8, "zh-cn" for zh_CN.UTF-8,
    // empty for C and POSIX.
    juce::String languageOf (const juce::String& locale);

    // Whether the font family has a glyph for each character of the text (line breaks and
    // spaces aside), as fontconfig knows the family's files.
    bool familyHas (const juce::String& family, const juce::String& text);

    // The family to draw the text in, for the language: empty where the default typeface
    // has all its characters, or no font that this JUCE reads has them and Latin too.
    juce::String familyFor (const juce::String& text, const juce::String& language);

    // JUCE 7 draws a character its font lacks as a box: where the default typeface cannot
    // draw the messages' language, the look draws every text in a family that can.
    void followLanguage (juce::LookAndFeel&);

    // Chinese and Japanese write without spaces, and JUCE breaks lines only at spaces: the
    // text with its lines broken to fit the width, also between two such characters where a
    // line would run over. A text with none of them comes back unchanged.
    juce::String wrapped (const juce::String& text, const juce::Font& font, float width);

    // The width for a label whose English fits `english` pixels, as the window was laid out:
    // exactly that in English, and what its text needs where that is more in a translation.
    int labelWidth (const juce::Label&, int english);
}
