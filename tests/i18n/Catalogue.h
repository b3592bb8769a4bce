#pragma once

#include <juce_core/juce_core.h>
#include "common/Texts.h"
#include <clocale>
#include <libintl.h>

// The build's German catalogue, read by this process in a German locale of its own (compiled
// by TimeLocales): what a translated text should be, found apart from the program under test.
struct GermanCatalogue
{
    static constexpr const char* locale = "de_DE.UTF-8";

    GermanCatalogue()
    {
        bindtextdomain (Texts::domain, folder().getFullPathName().toRawUTF8());
        bind_textdomain_codeset (Texts::domain, "UTF-8");
        ready = std::setlocale (LC_MESSAGES, locale) != nullptr;
    }

    ~GermanCatalogue() { std::setlocale (LC_MESSAGES, "C"); }

    // The build's own locale folder, beside the program, as the program finds it.
    static juce::File folder() { return juce::File (KALMORA_APP_PATH).getSiblingFile ("locale"); }

    juce::String operator() (const char* english) const { return juce::String::fromUTF8 (dgettext (Texts::domain, english)); }

    bool ready = false;
};
