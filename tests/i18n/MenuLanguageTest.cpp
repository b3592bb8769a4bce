// The main window's menu in the person's language, from the build's catalogues, and in the C
// locale exactly its English.
#include <gtest/gtest.h>
#include "app/MainAppWindow.h"
#include "desktop/Fonts.h"
#include "i18n/Catalogue.h"
#include "journal/TimeLocales.h"

TEST (MenuLanguage, EachItemIsInTheLocalesLanguageAndInCItsEnglish)
{
    TimeLocales locales;
    ASSERT_FALSE (locales.failed.contains (GermanCatalogue::locale));
    ASSERT_TRUE (GermanCatalogue::folder().getChildFile ("de/LC_MESSAGES/kalmora.mo").existsAsFile());

    const char* const english[] { "Preferences", "Bells...", "Journal...", "Quiet and Reminder...", "Save as a sitting...", "Sittings..." };

    for (const auto german : { false, true })
    {
        SCOPED_TRACE (german ? "German" : "C");
        std::optional<GermanCatalogue> catalogue;

        if (german)
        {
            catalogue.emplace();
            ASSERT_TRUE (catalogue->ready);
        }

        MainAppWindow window;
        auto menu = window.getMenuForIndex (0, "Kalmora");
        juce::StringArray shown;

        for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
            if (! items.getItem().isSeparator)
                shown.add (items.getItem().text);

        juce::StringArray expected;

        for (const auto* text : english)
        {
            // Each of these is translated in de.po: a text shown untranslated is one not looked up.
            if (german)
            {
                EXPECT_NE ((*catalogue) (text), text);
            }

            expected.add (german ? (*catalogue) (text) : juce::String (text));
        }

        EXPECT_EQ (shown, expected);
    }
}

// Laying out a text (JUCE asks the environment's language for it) leaves the program's own
// locale as it set it: the catalogue it speaks from, and the C numbers it reads and writes.
TEST (MenuLanguage, TheProgramsLocaleOutlivesTheTextsItLaysOut)
{
    TimeLocales locales;
    ASSERT_FALSE (locales.failed.contains (GermanCatalogue::locale));
    GermanCatalogue catalogue;
    ASSERT_TRUE (catalogue.ready);
    setenv ("LC_NUMERIC", GermanCatalogue::locale, 1);
    std::setlocale (LC_NUMERIC, "C");

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (Fonts::ofHeight (15.0f), tr ("Preferences"), 0.0f, 0.0f);
    const auto language = juce::SystemStats::getDisplayLanguage();

    EXPECT_STREQ (std::setlocale (LC_MESSAGES, nullptr), GermanCatalogue::locale) << language;
    EXPECT_STREQ (std::setlocale (LC_NUMERIC, nullptr), "C");
    EXPECT_NE (catalogue ("Preferences"), "Preferences");
    unsetenv ("LC_NUMERIC");
}

// English is the layout's own: its windows keep their widths exactly, a text squeezed a little
// as before; a translation widens a window where its texts need it.
TEST (MenuLanguage, EnglishKeepsTheWindowsWidthsAndATranslationWidensThem)
{
    TimeLocales locales;
    ASSERT_FALSE (locales.failed.contains (GermanCatalogue::locale));

    for (const auto german : { false, true })
    {
        SCOPED_TRACE (german ? "German" : "C");
        std::optional<GermanCatalogue> catalogue;

        if (german)
            catalogue.emplace();

        EXPECT_EQ (Texts::isTranslated(), german);
        MainAppWindow window;
        const auto width = window.getBellsWindow().getContentComponent()->getWidth();

        if (german)
            EXPECT_GT (width, 410);
        else
            EXPECT_EQ (width, 410);
    }
}
