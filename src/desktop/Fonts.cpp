#include "desktop/Fonts.h"
#include "common/Texts.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <fontconfig/fontconfig.h>
#include <clocale>

namespace
{
    bool fontsDrawn (juce::juce_wchar c) noexcept
    {
        return c > ' ' && c != 0x200b;
    }

    bool charSetHas (const FcCharSet* charSet, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (const auto c = p.getAndAdvance(); fontsDrawn (c) && ! FcCharSetHasChar (charSet, (FcChar32) c))
                return false;

        return true;
    }

    // Whether the font names itself in the language ("IPA Pゴシック", "文泉驿微米黑"): made for
    // it, where a font of a neighbouring language has the same characters in other shapes.
    bool namedIn (FcPattern* font, const juce::String& language)
    {
        FcChar8* name = nullptr;

        for (int i = 0; FcPatternGetString (font, FC_FAMILYLANG, i, &name) == FcResultMatch; ++i)
            if (const auto named = juce::String::fromUTF8 ((const char*) name).toLowerCase();
                named == language || named.startsWith (language + "-"))
                return true;

        return false;
    }

    bool isCJK (juce::juce_wchar c) noexcept
    {
        return (c >= 0x2e80 && c <= 0x9fff)      // radicals, punctuation, kana, ideographs
            || (c >= 0xf900 && c <= 0xfaff)      // compatibility ideographs
            || (c >= 0xff00 && c <= 0xffef)      // full-width forms
            || (c >= 0x20000 && c <= 0x3ffff);
    }

    // Neither begins a line (closing marks, the long vowel sign, small kana) nor ends one
    // (opening marks), as Japanese and Chinese set their lines.
    bool beginsNoLine (juce::juce_wchar c) noexcept
    {
        return juce::String (juce::CharPointer_UTF8 ("、。，．・：；？！）」』】〕〉》ー…ぁぃぅぇぉっゃゅょァィゥェォッャュョ"))
                   .containsChar (c)
            || juce::String (".,:;!?)]}%").containsChar (c);
    }

    bool endsNoLine (juce::juce_wchar c) noexcept
    {
        return juce::String (juce::CharPointer_UTF8 ("（「『【〔〈《")).containsChar (c) || juce::String ("([{").containsChar (c);
    }

    juce::String wrappedParagraph (const juce::String& paragraph, const juce::Font& font, float width)
    {
        // The paragraph in pieces, each ending where a line may break.
        juce::StringArray pieces;
        auto start = 0;

        for (int i = 1; i < paragraph.length(); ++i)
        {
            const auto before = paragraph[i - 1], c = paragraph[i];
            const auto atSpace = before == ' ' && c != ' ';
            const auto inCJK = (isCJK (before) || isCJK (c)) && before != ' ' && c != ' '
                                 && ! beginsNoLine (c) && ! endsNoLine (before);

            if (atSpace || inCJK)
            {
                pieces.add (paragraph.substring (start, i));
                start = i;
            }
        }

        pieces.add (paragraph.substring (start));

        juce::StringArray lines;
        juce::String line;

        for (const auto& piece : pieces)
        {
            if (line.isNotEmpty() && Fonts::widthOf (font, (line + piece).trimEnd()) > width)
            {
                lines.add (line.trimEnd());
                line = piece.trimStart();
            }
            else
            {
                line += piece;
            }
        }

        lines.add (line);
        return lines.joinIntoString ("\n");
    }
}

juce::String Fonts::languageOf (const juce::String& locale)
{
    const auto name = locale.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);

    if (name.isEmpty() || name == "C" || name == "POSIX")
        return {};

    // fontconfig tells Chinese apart by its territory, and knows the other languages by name.
    const auto language = name.upToFirstOccurrenceOf ("_", false, false).toLowerCase();
    const auto territory = name.fromFirstOccurrenceOf ("_", false, false).toLowerCase();
    return language == "zh" && territory.isNotEmpty() ? language + "-" + territory : language;
}

bool Fonts::familyHas (const juce::String& family, const juce::String& text)
{
    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) family.toRawUTF8());
    auto* properties = FcObjectSetBuild (FC_CHARSET, nullptr);
    auto* fonts = FcFontList (nullptr, pattern, properties);
    auto has = false;

    for (int i = 0; fonts != nullptr && i < fonts->nfont && ! has; ++i)
    {
        FcCharSet* charSet = nullptr;

        if (FcPatternGetCharSet (fonts->fonts[i], FC_CHARSET, 0, &charSet) == FcResultMatch)
            has = charSetHas (charSet, text);
    }

    if (fonts != nullptr)
        FcFontSetDestroy (fonts);

    FcObjectSetDestroy (properties);
    FcPatternDestroy (pattern);
    return has;
}

juce::String Fonts::familyFor (const juce::String& text, const juce::String& language)
{
    const auto defaultFamily = ofHeight (12.0f).getTypefacePtr()->getName();

    if (familyHas (defaultFamily, text))
        return {};

    // The language's own sans-serif first, as the desktop orders them; the first that this
    // JUCE reads and that has the text's characters and Latin too.
    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) "sans-serif");

    if (language.isNotEmpty())
        FcPatternAddString (pattern, FC_LANG, (const FcChar8*) language.toRawUTF8());

    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult result {};
    auto* sorted = FcFontSort (nullptr, pattern, FcFalse, nullptr, &result);
    const auto needed = text + "Kalmora 0123456789:";
    const auto known = juce::Font::findAllTypefaceNames();
    juce::String found;

    // A proportional font before one whose Latin is all as wide as its kana (spacing "dual"),
    // which would set the timer's digits wider than its window; one made for the language first.
    for (int pass = 0; pass < 3 && found.isEmpty(); ++pass)
    for (int i = 0; sorted != nullptr && i < sorted->nfont && found.isEmpty(); ++i)
    {
        auto* font = sorted->fonts[i];
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger (font, FC_SPACING, 0, &spacing);

        if ((pass < 2 && spacing != FC_PROPORTIONAL) || (pass == 0 && ! namedIn (font, language)))
            continue;

        FcChar8* family = nullptr;
        FcCharSet* charSet = nullptr;

        if (FcPatternGetString (font, FC_FAMILY, 0, &family) == FcResultMatch
             && FcPatternGetCharSet (font, FC_CHARSET, 0, &charSet) == FcResultMatch
             && charSetHas (charSet, needed)
             && known.contains (juce::String::fromUTF8 ((const char*) family)))
            found = juce::String::fromUTF8 ((const char*) family);
    }

    if (sorted != nullptr)
        FcFontSetDestroy (sorted);

    FcPatternDestroy (pattern);
    return found;
}

void Fonts::followLanguage (juce::LookAndFeel& look)
{
    // English is the default typeface's own: no need to start fontconfig (some 45 ms) to know it.
    if (! Texts::isTranslated())
        return;

    // What the main window and its menu show, in the language spoken.
    const auto sample = tr ("Preferences") + tr ("Bells...") + tr ("Journal...") + tr ("Quiet and Reminder...")
                      + tr ("Sittings...") + tr ("Save as a sitting...") + tr ("Start bell");
    const auto* locale = std::setlocale (LC_MESSAGES, nullptr);

    if (const auto family = familyFor (sample, languageOf (locale != nullptr ? locale : "")); family.isNotEmpty())
        look.setDefaultSansSerifTypefaceName (family);
}

int Fonts::labelWidth (const juce::Label& label, int english)
{
    if (! Texts::isTranslated())
        return english;

    return juce::jmax (english, (int) std::ceil (widthOf (label.getFont(), label.getText())) + label.getBorderSize().getLeftAndRight());
}

juce::String Fonts::wrapped (const juce::String& text, const juce::Font& font, float width)
{
    auto any = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty() && ! any;)
        any = isCJK (p.getAndAdvance());

    if (! any)
        return text;

    juce::StringArray paragraphs;
    paragraphs.addLines (text);

    for (auto& paragraph : paragraphs)
        paragraph = wrappedParagraph (paragraph, font, width);

    return paragraphs.joinIntoString ("\n");
}
