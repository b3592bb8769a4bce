#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include "desktop/Fonts.h"

// Whether a text fits the room a widget gives it, measured as the program's look draws it
// (juce_LookAndFeel_V2.cpp: drawLabel, drawButtonText, drawToggleButton, the title bar and the
// tooltips; drawFittedText squeezes a line, down to the label's minimum scale, before it cuts
// it). A line squeezed to less than `squeeze` reads as cut.
namespace TextRoom
{
    inline constexpr float squeeze = 0.8f;

    struct Overflow
    {
        juce::String text;
        int needs, has;           // pixels: wide, or high for a text of several lines
        bool high = false;
    };

    // The font Graphics::setFont (height) gives, which the tick boxes' names are drawn in.
    inline juce::Font plainFont (float height)
    {
       #if JUCE_MAJOR_VERSION >= 8
        return juce::Font (juce::FontOptions {}).withHeight (height);
       #else
        return juce::Font (height);
       #endif
    }

    // The lines a text takes `width` pixels wide, broken after spaces and hyphens as
    // GlyphArrangement breaks them; a word wider than the width counts a line too many.
    inline int linesOf (const juce::Font& font, const juce::String& text, float width, int tooMany)
    {
        juce::StringArray words;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            juce::String word;

            while (! p.isEmpty())
            {
                const auto c = p.getAndAdvance();
                word += juce::String::charToString (c);

                if (c == ' ' || c == '-' || c == '\t')
                    break;
            }

            words.add (word);
        }

        auto lines = 1;
        auto line = 0.0f;

        for (const auto& word : words)
        {
            const auto w = Fonts::widthOf (font, word.trimEnd());

            if (w > width)
                return tooMany;

            if (line > 0.0f && line + w > width)
            {
                ++lines;
                line = 0.0f;
            }

            line += Fonts::widthOf (font, word);
        }

        return lines;
    }

    // A text drawn as drawFittedText draws it in `area`: a line may be squeezed down to
    // `minimumScale` (0: JUCE's default), and wrapped where `maxLines` lines of the font fit.
    inline std::optional<Overflow> fitted (const juce::Font& font, const juce::String& text, juce::Rectangle<int> area,
                                           int maxLines, float minimumScale)
    {
        const auto shown = text.trim();

        if (shown.isEmpty())
            return std::nullopt;

        const auto scale = juce::jmax (squeeze, minimumScale > 0.0f ? minimumScale : juce::Font::getDefaultMinimumHorizontalScaleFactor());
        const auto lineHeight = font.getHeight();

        // Lines of their own are each wrapped to the width, never squeezed.
        if (shown.containsAnyOf ("\r\n"))
        {
            auto lines = 0;
            auto widest = 0.0f;

            for (const auto& paragraph : juce::StringArray::fromLines (shown))
            {
                lines += linesOf (font, paragraph, (float) area.getWidth(), 1000);
                widest = juce::jmax (widest, Fonts::widthOf (font, paragraph));
            }

            if ((float) lines * lineHeight <= (float) area.getHeight() + 0.5f)
                return std::nullopt;

            return Overflow { shown, (int) std::ceil ((float) lines * lineHeight), area.getHeight(), true };
        }

        const auto natural = Fonts::widthOf (font, shown);

        if (natural * scale <= (float) area.getWidth())
            return std::nullopt;

        const auto linesThatFit = juce::jmin (maxLines, (int) ((float) area.getHeight() / lineHeight));

        if (linesThatFit > 1)
        {
            const auto lines = linesOf (font, shown, (float) area.getWidth() / scale, linesThatFit + 1);

            if (lines <= linesThatFit)
                return std::nullopt;

            return Overflow { shown, (int) std::ceil ((float) lines * lineHeight), area.getHeight(), true };
        }

        return Overflow { shown, (int) std::ceil (natural), (int) ((float) area.getWidth() / scale) };
    }

    inline std::optional<Overflow> label (juce::Label& l, const juce::String& text)
    {
        auto& look = l.getLookAndFeel();
        const auto font = look.getLabelFont (l);
        const auto area = look.getLabelBorderSize (l).subtractedFrom (l.getLocalBounds());
        const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

        // The look breaks a label of several lines between CJK characters itself.
        return fitted (font, lines > 1 ? Fonts::wrapped (text, font, (float) area.getWidth()) : text, area, lines,
                       l.getMinimumHorizontalScale());
    }

    inline std::optional<Overflow> textButton (juce::TextButton& b)
    {
        const auto font = b.getLookAndFeel().getTextButtonFont (b, b.getHeight());
        const auto yIndent = juce::jmin (4, b.proportionOfHeight (0.3f));
        const auto cornerSize = juce::jmin (b.getHeight(), b.getWidth()) / 2;
        const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
        const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (b.isConnectedOnLeft() ? 4 : 2));
        const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (b.isConnectedOnRight() ? 4 : 2));
        return fitted (font, b.getButtonText(), { leftIndent, yIndent, b.getWidth() - leftIndent - rightIndent, b.getHeight() - yIndent * 2 }, 2, 0.0f);
    }

    inline std::optional<Overflow> toggleButton (juce::ToggleButton& b)
    {
        const auto fontSize = juce::jmin (15.0f, (float) b.getHeight() * 0.75f);
        const auto tickWidth = fontSize * 1.1f;
        return fitted (plainFont (fontSize), b.getButtonText(),
                       b.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 5).withTrimmedRight (2), 10, 0.0f);
    }

    // The title beside the icon, between the window's edge and its buttons (DocumentWindow::paint).
    inline std::optional<Overflow> title (juce::DocumentWindow& w)
    {
        const auto bar = w.getTitleBarHeight();

        if (bar <= 0 || w.isUsingNativeTitleBar())
            return std::nullopt;

        auto left = 6, right = w.getWidth() - 6;

        for (auto* b : { w.getCloseButton(), w.getMinimiseButton(), w.getMaximiseButton() })
            if (b != nullptr && b->isVisible())
                right = juce::jmin (right, b->getX() - b->getX() / 8);

       #if JUCE_MAJOR_VERSION >= 8
        const juce::Font font (w.getLookAndFeel().withDefaultMetrics (juce::FontOptions { (float) bar * 0.65f, juce::Font::bold }));
       #else
        const juce::Font font ((float) bar * 0.65f, juce::Font::bold);
       #endif
        // The program's windows show no icon in their title bars (the window manager has it).
        const auto needs = (int) std::ceil (Fonts::widthOf (font, w.getName()));

        if (needs <= right - left)
            return std::nullopt;

        return Overflow { w.getName(), needs, right - left };
    }

    // A tip is laid out in lines of at most 400 pixels, broken between words (a line that
    // cannot be broken makes it wider), in a window that must stay on the screen.
    inline std::optional<Overflow> tooltip (juce::LookAndFeel& look, const juce::String& tip, int screenWidth)
    {
        constexpr float maxWidth = 400.0f;
       #if JUCE_MAJOR_VERSION >= 8
        const juce::Font font (look.withDefaultMetrics (juce::FontOptions (13.0f, juce::Font::bold)));
       #else
        juce::ignoreUnused (look);
        const juce::Font font (13.0f, juce::Font::bold);
       #endif
        juce::AttributedString s;
        s.append (tip, font);
        juce::TextLayout layout;
        layout.createLayoutWithBalancedLineLengths (s, maxWidth);
        auto widest = 0.0f;

        for (int i = 0; i < layout.getNumLines(); ++i)
            widest = juce::jmax (widest, layout.getLine (i).getLineBoundsX().getLength());

        if (widest + 14.0f <= (float) screenWidth)
            return std::nullopt;

        return Overflow { tip, (int) std::ceil (widest) + 14, screenWidth };
    }
}
