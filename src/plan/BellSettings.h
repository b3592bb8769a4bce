#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "audio/Bell.h"
#include <optional>
#include <vector>

// The bells of a practice as Practice.settings stores them, read with every value clamped
// into its range and anything the file does not have at its default. Defaults ring as the
// program always has: one strike at the file's own level, no interval bells.
namespace BellSettings
{
    struct Number
    {
        const char* key;
        int minimum, maximum, defaultValue;
    };

    inline constexpr Number startStrikes     { "startStrikes", 1, 3, 1 };
    inline constexpr Number intervalStrikes  { "intervalStrikes", 1, 3, 1 };
    inline constexpr Number endStrikes       { "endStrikes", 1, 3, 1 };
    inline constexpr Number strikeGapSeconds { "strikeGapSeconds", 1, 20, 5 };
    inline constexpr Number startVolume      { "startVolume", 0, 100, 100 };
    inline constexpr Number intervalVolume   { "intervalVolume", 0, 100, 100 };
    inline constexpr Number endVolume        { "endVolume", 0, 100, 100 };

    // 0 is none; anything else is at least ten seconds, so bells cannot crowd a sitting.
    inline constexpr Number intervalEverySeconds { "intervalEverySeconds", 0, 86399, 0 };
    inline constexpr int shortestEverySeconds = 10;

    inline constexpr const char* intervalTimesKey = "intervalTimes";
    inline constexpr const char* intervalFileKey = "intervalFile";

    inline constexpr int latestMomentSeconds = 86399;

    struct Practice
    {
        int startStrikes = 1, intervalStrikes = 1, endStrikes = 1;
        int strikeGapSeconds = 5;
        int startVolume = 100, intervalVolume = 100, endVolume = 100;
        int intervalEverySeconds = 0;
        std::vector<int> intervalTimes;   // seconds after the meditation's start, ascending
        juce::String intervalFile;        // empty: the alarm sound

        bool operator== (const Practice&) const;
        bool operator!= (const Practice& other) const  { return ! operator== (other); }

        Bell startBell() const;
        Bell intervalBell() const;
        Bell endBell() const;
    };

    // Every number above, in the order the Bells window shows them.
    inline constexpr const Number* numbers[] { &startStrikes, &intervalStrikes, &endStrikes, &strikeGapSeconds,
                                               &startVolume, &intervalVolume, &endVolume, &intervalEverySeconds };

    int read (const juce::PropertySet&, const Number&);
    Practice read (const juce::PropertySet&);

    // Every key of the practice, as read() reads them back.
    void write (juce::PropertySet&, const Practice&);

    // The stored list: whole seconds, comma-separated. Entries that are not numbers are
    // dropped, the others clamped, sorted and made unique.
    std::vector<int> parseStoredTimes (const juce::String&);
    juce::String storedTimes (const std::vector<int>& seconds);

    // What a person types: minutes or minutes:seconds, separated by commas or spaces, such as
    // "5, 12:30, 20". Nothing when any part is not such a time or is outside 1 s-23:59:59.
    std::optional<std::vector<int>> parseMoments (const juce::String&);
    juce::String formatMoments (const std::vector<int>& seconds);

    // A single moment in the same form ("" and "0" are none); nothing when it does not parse.
    // DurationText::typed writes both.
    std::optional<int> parseEvery (const juce::String&);

    // Volume in percent to a factor on the samples: even steps of loudness, 0 silent, 100 the
    // file's own level, 50 a tenth of the amplitude (-20 dB).
    inline constexpr float decibelRange = 40.0f;
    float gainFor (int volumePercent);
}
