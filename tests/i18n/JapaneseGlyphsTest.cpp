// Japanese and Chinese as the program draws them, from the build's catalogues in locales of the
// test's own: the menu and a window's title in a font made for the language that has their
// characters, not in boxes, and a long note broken into lines that fit its label. In C the look
// is left as it was.
#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "desktop/Fonts.h"
#include "desktop/KalmoraLook.h"
#include "i18n/Catalogue.h"
#include "journal/TimeLocales.h"
#include "routine/RoutineComponent.h"
#include "timer/MainComponent.h"

namespace
{
    struct GlyphsLook
    {
        explicit GlyphsLook (bool japanese) : GlyphsLook (japanese ? "ja_JP.UTF-8" : nullptr) {}

        explicit GlyphsLook (const char* locale)
        {
            bindtextdomain (Texts::domain, GermanCatalogue::folder().getFullPathName().toRawUTF8());
            bind_textdomain_codeset (Texts::domain, "UTF-8");
            ready = locale == nullptr || std::setlocale (LC_MESSAGES, locale) != nullptr;
            juce::LookAndFeel::setDefaultLookAndFeel (&look);
            Fonts::followLanguage (look);
        }

        ~GlyphsLook()
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            std::setlocale (LC_MESSAGES, "C");
        }

        KalmoraLook look;
        bool ready = false;
    };

    juce::Image glyphsDrawn (const juce::String& text, const juce::Font& font)
    {
        juce::Image image (juce::Image::RGB, 400, 30, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawSingleLineText (text, 2, 22);
        return image;
    }

    bool glyphsSameImages (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // The languages fontconfig says the family names itself in ("en", "ja", "zh-cn").
    juce::StringArray namingLanguagesOf (const juce::String& family)
    {
        juce::ChildProcess fcList;

        if (! fcList.start (juce::StringArray { "fc-list", ":family=" + family, "familylang" }))
            return {};

        juce::StringArray languages;

        for (const auto& line : juce::StringArray::fromLines (fcList.readAllProcessOutput()))
            languages.addTokens (line.fromFirstOccurrenceOf ("=", false, false), ",", {});

        languages.trim();
        languages.removeEmptyStrings();
        languages.removeDuplicates (false);
        return languages;
    }

    // Which of the label's line bands have ink in them.
    std::vector<bool> glyphsInkedBands (juce::Label& label, int bands)
    {
        auto image = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
        std::vector<bool> inked ((size_t) bands, false);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.6f)
                    inked[(size_t) juce::jmin (bands - 1, y * bands / image.getHeight())] = true;

        return inked;
    }
}

// A Chinese font has the kanji too, in Chinese shapes: Japanese is drawn in a font made for it,
// and Chinese in one of its own.
TEST (JapaneseGlyphs, MenuAndTitleAreDrawnInAFontOfTheLanguageWithTheirCharacters)
{
    struct Case { const char* locale; const char* language; };

    TimeLocales locales ({ "ja_JP.UTF-8", "zh_CN.UTF-8" });

    for (const auto& c : { Case { "ja_JP.UTF-8", "ja" }, Case { "zh_CN.UTF-8", "zh-cn" } })
    {
        SCOPED_TRACE (c.locale);
        ASSERT_FALSE (locales.failed.contains (c.locale));
        GlyphsLook look (c.locale);
        ASSERT_TRUE (look.ready);

        MainAppWindow window;
        auto menu = window.getMenuForIndex (0, "Kalmora");
        juce::StringArray texts { tr ("Journal") };

        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            if (! items.getItem().isSeparator && items.getItem().itemID < MainAppWindow::firstSavedSittingMenuItemId)
                texts.add (items.getItem().text);

        const auto font = Fonts::ofHeight (15.0f);
        const auto family = font.getTypefacePtr()->getName();
        EXPECT_NE (family, "DejaVu Sans");
        EXPECT_TRUE (namingLanguagesOf (family).contains (c.language)) << family << ": " << namingLanguagesOf (family).joinIntoString (",");

        // A character no font has is drawn as the font's box.
        const auto box = juce::String::charToString ((juce::juce_wchar) 0x10fffd);

        for (const auto& text : texts)
        {
            SCOPED_TRACE (text);
            EXPECT_NE (text, "Journal");
            EXPECT_TRUE (Fonts::familyHas (family, text));
            EXPECT_FALSE (glyphsSameImages (glyphsDrawn (text, font), glyphsDrawn (juce::String::repeatedString (box, text.length()), font)));
        }
    }
}

TEST (JapaneseGlyphs, LongNoteBreaksBetweenCharactersWithinItsLabel)
{
    TimeLocales locales;
    ASSERT_FALSE (locales.failed.contains ("ja_JP.UTF-8"));

    for (const auto japanese : { false, true })
    {
        SCOPED_TRACE (japanese ? "Japanese" : "C");
        GlyphsLook look (japanese);
        ASSERT_TRUE (look.ready);

        const auto note = tr (RoutineComponent::noQuietText);
        juce::Label label;
        label.setFont (Fonts::ofHeight (13.0f));
        label.setJustificationType (juce::Justification::topLeft);
        label.setText (note, juce::dontSendNotification);
        label.setBounds (0, 0, 380, 34);

        const auto width = (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth();
        const auto lines = juce::StringArray::fromLines (Fonts::wrapped (note, label.getFont(), width));

        if (! japanese)
        {
            // English keeps its text: JUCE breaks it at its spaces.
            EXPECT_EQ (Fonts::wrapped (note, label.getFont(), width), note);
            EXPECT_TRUE (juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (label.getFont())->getName() == "DejaVu Sans");
            continue;
        }

        EXPECT_EQ (lines.size(), 2);
        EXPECT_EQ (lines.joinIntoString ("").removeCharacters (" "), note.removeCharacters (" "));

        for (const auto& line : lines)
            EXPECT_LE (Fonts::widthOf (label.getFont(), line), width) << line;

        EXPECT_EQ (glyphsInkedBands (label, 2), (std::vector<bool> { true, true }));
    }
}

TEST (JapaneseGlyphs, TheTimersDigitsKeepTheFontEnglishDrawsThemIn)
{
    TimeLocales locales;
    ASSERT_FALSE (locales.failed.contains ("ja_JP.UTF-8"));
    juce::String familyInC;
    float widthInC = 0.0f;

    for (const auto japanese : { false, true })
    {
        SCOPED_TRACE (japanese ? "Japanese" : "C");
        GlyphsLook look (japanese);
        ASSERT_TRUE (look.ready);

        MainAppWindow window;
        window.setSize (600, 200);
        auto& time = window.getMainComponent()->getTimeLabel();
        const auto family = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (time.getFont())->getName();
        const auto width = Fonts::widthOf (time.getFont(), time.getText());
        EXPECT_TRUE (time.getText().containsAnyOf ("0123456789")) << time.getText();

        if (! japanese)
        {
            familyInC = family;
            widthInC = width;
            continue;
        }

        // The rest of the window is in the language's family.
        EXPECT_NE (Fonts::ofHeight (15.0f).getTypefacePtr()->getName(), familyInC);
        EXPECT_EQ (family, familyInC);
        EXPECT_FLOAT_EQ (width, widthInC);
    }
}
