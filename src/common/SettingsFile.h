#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "common/Durations.h"
#include <vector>

// The per-user settings file, ~/.Kalmora/Kalmora.settings on Linux.
namespace SettingsFile
{
    // A duration the file stores as a whole number of its unit, with its value when the file
    // has none and the largest value its slider takes. Defaults are never written.
    struct Duration
    {
        const char* key;
        int defaultValue;
        int maximum;
        int Durations::* value;   // which of a sitting's durations it is
    };

    // The names are those of the sliders in earlier versions; files people have rely on them.
    inline constexpr Duration leadInMinutes { "preMinutesSlider", 0, 59, &Durations::leadInMinutes };
    inline constexpr Duration leadInSeconds { "preSecondsSlider", 20, 59, &Durations::leadInSeconds };
    inline constexpr Duration hours         { "hoursSlider", 0, 24, &Durations::hours };
    inline constexpr Duration minutes       { "minutesSlider", 20, 59, &Durations::minutes };
    inline constexpr Duration seconds       { "secondsSlider", 0, 59, &Durations::seconds };
    inline constexpr Duration durations[]   { leadInMinutes, leadInSeconds, hours, minutes, seconds };

    // The alarm's full path; without it, this file in the working directory.
    inline constexpr const char* alarmFileKey = "audioFile";
    inline constexpr const char* defaultAlarmName = "gongleaf.aif";

    // What the program takes from the file for a duration: the stored text read as a number,
    // or the default, within the slider's range.
    int readDuration (const juce::PropertySet&, const Duration&);

    // All five as the file holds them, and as it would hold these.
    Durations readDurations (const juce::PropertySet&);
    void writeDurations (juce::PropertySet&, const Durations&);

    juce::PropertiesFile::Options options();

    // ~/.Kalmora/Practice.settings: every setting beyond the preferences, in the same format
    // and under the same rules, so that Kalmora.settings keeps exactly the keys it has.
    juce::PropertiesFile::Options practiceOptions();

    // ~/.Kalmora/Sittings.settings: the saved sittings, under the same rules.
    juce::PropertiesFile::Options sittingsOptions();

    // Opens the file, or returns nullptr when no per-user location can be determined (the
    // caller then keeps its values in memory). A file that exists but cannot be read as
    // settings is copied aside first, because the next save replaces it.
    std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& = options());

    // Whether bytes are nothing but UTF-8 text (which is what the settings file is).
    bool isValidUtf8 (const juce::MemoryBlock& bytes);

    // Whether text has the shape the settings object writes: an optional XML declaration, then
    // a PROPERTIES element holding only empty VALUE elements with quoted attributes.
    bool hasSettingsShape (const juce::String& text);

    // Both of the above, for a file, read once.
    bool isSettingsDocument (const juce::File& file);

    // Copies an unreadable settings file to <name>.unreadable, or .unreadable-2, -3, ... so an
    // earlier copy is never overwritten. Returns the copy, or an empty File if none was made.
    juce::File keepUnreadableCopy (const juce::File& settingsFile);

    // A list of numbers as the settings files keep one: "300,750".
    juce::String numberList (const std::vector<int>&);
}
