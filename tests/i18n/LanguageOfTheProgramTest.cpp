// The real program speaks the language of its locale, from the build's catalogues beside it:
// its help, and the window its menu opens. In C it keeps its English.
#include <gtest/gtest.h>
#include "i18n/Catalogue.h"
#include "journal/TimeLocales.h"
#include "preferences/PreferencesWindow.h"
#include "support/Fixtures.h"

namespace
{
    // Its lines (a debug build's JUCE writes its version first).
    juce::StringArray helpIn (const juce::String& locale)
    {
        juce::ChildProcess help;

        if (! help.start (juce::StringArray { "env", "LANG=" + locale, "LC_MESSAGES=" + locale, KALMORA_APP_PATH, "--help" }))
            return {};

        const auto text = help.readAllProcessOutput();
        return help.getExitCode() == 0 ? juce::StringArray::fromLines (text) : juce::StringArray();
    }
}

TEST_F (RealProgram, SpeaksTheLanguageOfItsLocaleInItsHelpAndWindowsAndEnglishInC)
{
    TimeLocales locales;
    ASSERT_FALSE (locales.failed.contains (GermanCatalogue::locale));
    const char* usage = "Usage: kalmora [--help | --version | --remind | --import FILE...]";

    juce::String germanUsage, germanTitle;
    {
        GermanCatalogue german;
        ASSERT_TRUE (german.ready);
        germanUsage = german (usage);
        germanTitle = german (PreferencesWindow::title);
    }
    ASSERT_NE (germanUsage, usage) << "de.po translates the help's first line";
    ASSERT_NE (germanTitle, PreferencesWindow::title) << "de.po translates the Preferences";

    EXPECT_TRUE (helpIn ("C").contains (usage));
    const auto german = helpIn (GermanCatalogue::locale);
    EXPECT_TRUE (german.contains (germanUsage)) << german.joinIntoString ("\n");
    EXPECT_FALSE (german.contains (usage));

    juce::StringPairArray inGerman;
    inGerman.set ("LANG", GermanCatalogue::locale);
    inGerman.set ("LC_MESSAGES", GermanCatalogue::locale);
    const auto window = startShowing ({}, inGerman);
    ASSERT_NE (window, 0u);
    KalmoraWindow::choosePreferences (window);
    EXPECT_NE (app->waitForWindow (germanTitle, 5000), 0u);
    EXPECT_EQ (app->waitForWindow (PreferencesWindow::title, 0), 0u);
    quit (window);
}
