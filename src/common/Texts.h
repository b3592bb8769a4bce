#pragma once

#include <juce_core/juce_core.h>

// The program's texts as the person's language writes them, through GNU gettext (the domain
// "kalmora"). A text's msgid is its English, which the C and English locales show unchanged.
// xgettext finds the texts by these names: tr, trContext, trPlural and N_.
namespace Texts
{
    inline constexpr const char* domain = "kalmora";

    // Takes the language from the environment (LANG, LC_ALL, LC_MESSAGES, LANGUAGE) and finds
    // the translations: beside the program when it runs from its build folder, otherwise where
    // it was installed with it (../share/locale from bin/). Numbers stay as C writes and reads
    // them, for the files' sake.
    void start();

    // The translations' folder: `besideProgram` (the build's own locale folder) where it is a
    // folder, otherwise `installed`.
    juce::File localeFolder (const juce::File& besideProgram, const juce::File& installed);

    // A format with its places filled: %s and %d take the values in turn, %1$s, %2$d… a value
    // by its number (so a translation may put them in another order), %02d pads with noughts,
    // %% is a percent sign.
    juce::String fill (const juce::String& format, const juce::StringArray& values);

    // Whether a catalogue speaks for the texts: false where they show in their English, as in C
    // and wherever the person's language has none.
    bool isTranslated();
}

// The text in the person's language.
juce::String tr (const char* english);
// The same, for an English word that means more than one thing: `context` tells them apart.
juce::String trContext (const char* context, const char* english);
// The form for n (a format, usually with %d) as the language counts: "one" and "many" in English.
juce::String trPlural (const char* one, const char* many, unsigned long n);

// Marks a text that is translated where it is shown, with tr (a constant, a table's entry).
#define N_(english) english
// The same for a text with a context, translated with trContext.
#define NC_(context, english) english
