/*
 * Turns stored settings and typed text into the numbers behind a practice's bells, and back again.
 * Stored values are read leniently, clamped or defaulted, so odd settings still give a Practice;
 * typed text is read strictly, and one malformed part gives nothing. Both readers of lists split
 * with partsOf and end in sortUnique, so the times come out ascending without duplicates. The
 * bells share one strike gap, and each takes its loudness from gainFor.
 */
#include "plan/BellSettings.h"
#include "common/DurationText.h"
#include "common/SettingsFile.h"
#include <algorithm>
#include <cmath>

namespace
{
    std::optional<int> parseWholeNumber (const juce::String& text)
    {
        const auto t = text.trim();

        // Nine digits at most: anything longer is out of every range here, and stays clear of
        // overflow.
        if (t.isEmpty() || t.length() > 9 || ! t.containsOnly ("0123456789"))
            return std::nullopt;

        return t.getIntValue();
    }

    // "12" (minutes) or "12:30" (minutes and seconds) to seconds.
    std::optional<int> parseMoment (const juce::String& text)
    {
        if (! text.containsChar (':'))
        {
            const auto minutes = parseWholeNumber (text);

            if (! minutes.has_value() || *minutes > BellSettings::latestMomentSeconds / 60)
                return std::nullopt;

            return *minutes * 60;
        }

        // Split at the first colon: "5:30" is 5 * 60 + 30 = 330. In "1:2:3" the rest is "2:3",
        // which is no whole number and is refused, as is ":30" for its empty minutes.
        const auto minutes = parseWholeNumber (text.upToFirstOccurrenceOf (":", false, false));
        const auto secondsText = text.fromFirstOccurrenceOf (":", false, false).trim();
        const auto seconds = parseWholeNumber (secondsText);

        if (! minutes.has_value() || ! seconds.has_value() || secondsText.length() > 2 || *seconds > 59
             || *minutes > BellSettings::latestMomentSeconds / 60)
            return std::nullopt;

        return *minutes * 60 + *seconds;
    }

    // Commas, spaces and tabs all separate, and runs of them count once: "10, 20:30" gives "10"
    // and "20:30". Blank text gives no parts.
    juce::StringArray partsOf (const juce::String& text)
    {
        auto parts = juce::StringArray::fromTokens (text.replaceCharacter (',', ' '), " \t", {});
        parts.removeEmptyStrings();
        return parts;
    }

    void sortUnique (std::vector<int>& values)
    {
        // std::unique drops only neighbouring equals, so the sort has to come first: 600, 300, 600
        // becomes 300, 600.
        std::sort (values.begin(), values.end());
        values.erase (std::unique (values.begin(), values.end()), values.end());
    }
}

//==============================================================================
Bell BellSettings::Practice::startBell() const
{
    return { Bell::Sound::alarm, startStrikes, (double) strikeGapSeconds, gainFor (startVolume) };
}

Bell BellSettings::Practice::intervalBell() const
{
    return { Bell::Sound::interval, intervalStrikes, (double) strikeGapSeconds, gainFor (intervalVolume) };
}

Bell BellSettings::Practice::endBell() const
{
    return { Bell::Sound::alarm, endStrikes, (double) strikeGapSeconds, gainFor (endVolume) };
}

int BellSettings::read (const juce::PropertySet& settings, const Number& number)
{
    const auto text = settings.getValue (number.key).trim();

    if (text.isEmpty())
        return number.defaultValue;

    // A sign or a fraction is read as far as it goes, as the settings object itself would.
    const auto value = text.getLargeIntValue();
    // Clamped while still 64 bits wide, so a number too large for an int ends at the maximum
    // instead of wrapping in the cast.
    return (int) juce::jlimit ((juce::int64) number.minimum, (juce::int64) number.maximum, value);
}

BellSettings::Practice BellSettings::read (const juce::PropertySet& settings)
{
    Practice p;
    p.startStrikes     = read (settings, startStrikes);
    p.intervalStrikes  = read (settings, intervalStrikes);
    p.endStrikes       = read (settings, endStrikes);
    p.strikeGapSeconds = read (settings, strikeGapSeconds);
    p.startVolume      = read (settings, startVolume);
    p.intervalVolume   = read (settings, intervalVolume);
    p.endVolume        = read (settings, endVolume);

    const auto every = read (settings, intervalEverySeconds);
    // Zero stays zero, the value parseEvery gives for an empty text; a smaller interval than
    // allowed is raised to the shortest.
    p.intervalEverySeconds = every == 0 ? 0 : juce::jmax (shortestEverySeconds, every);

    p.intervalTimes = parseStoredTimes (settings.getValue (intervalTimesKey));
    p.intervalFile = settings.getValue (intervalFileKey);
    return p;
}

void BellSettings::write (juce::PropertySet& settings, const Practice& p)
{
    // Paired by index with the keys in `numbers`, so both must keep the same order and length; a
    // swap here would store a value under another's key.
    const int values[] { p.startStrikes, p.intervalStrikes, p.endStrikes, p.strikeGapSeconds,
                         p.startVolume, p.intervalVolume, p.endVolume, p.intervalEverySeconds };

    for (size_t i = 0; i < std::size (numbers); ++i)
        settings.setValue (numbers[i]->key, juce::String (values[i]));

    settings.setValue (intervalTimesKey, storedTimes (p.intervalTimes));
    settings.setValue (intervalFileKey, p.intervalFile);
}

bool BellSettings::Practice::operator== (const Practice& o) const
{
    return startStrikes == o.startStrikes && intervalStrikes == o.intervalStrikes && endStrikes == o.endStrikes
        && strikeGapSeconds == o.strikeGapSeconds && startVolume == o.startVolume
        && intervalVolume == o.intervalVolume && endVolume == o.endVolume
        && intervalEverySeconds == o.intervalEverySeconds && intervalTimes == o.intervalTimes
        && intervalFile == o.intervalFile;
}

std::vector<int> BellSettings::parseStoredTimes (const juce::String& text)
{
    std::vector<int> seconds;

    // A part with other characters, or equal to zero, is skipped and the rest kept; a negative one
    // becomes 1.
    for (const auto& part : partsOf (text))
        if (part.trim().containsOnly ("-0123456789") && part.trim().getLargeIntValue() != 0)
            seconds.push_back ((int) juce::jlimit ((juce::int64) 1, (juce::int64) latestMomentSeconds,
                                                   part.trim().getLargeIntValue()));

    sortUnique (seconds);
    return seconds;
}

juce::String BellSettings::storedTimes (const std::vector<int>& seconds)
{
    return SettingsFile::numberList (seconds);
}

std::optional<std::vector<int>> BellSettings::parseMoments (const juce::String& text)
{
    std::vector<int> seconds;

    for (const auto& part : partsOf (text))
    {
        const auto moment = parseMoment (part);

        // Zero is refused here, though parseMoment accepts it. Empty text never gets this far and
        // gives an empty list, not a refusal.
        if (! moment.has_value() || *moment < 1)
            return std::nullopt;

        seconds.push_back (*moment);
    }

    sortUnique (seconds);
    return seconds;
}

juce::String BellSettings::formatMoments (const std::vector<int>& seconds)
{
    juce::StringArray parts;

    for (auto s : seconds)
        parts.add (DurationText::typed (s));

    // partsOf splits at both the comma and the space, so the list comes apart again into the same
    // parts.
    return parts.joinIntoString (", ");
}

std::optional<int> BellSettings::parseEvery (const juce::String& text)
{
    const auto parts = partsOf (text);

    if (parts.isEmpty())
        return 0;

    if (parts.size() != 1)
        return std::nullopt;

    const auto moment = parseMoment (parts[0]);

    // "0" is let through and means the same as an empty text; anything between it and the shortest
    // interval is refused, not raised as a stored value is.
    if (! moment.has_value() || (*moment != 0 && *moment < shortestEverySeconds))
        return std::nullopt;

    return moment;
}

float BellSettings::gainFor (int volumePercent)
{
    if (volumePercent <= 0)
        return 0.0f;

    const auto percent = juce::jmin (100, volumePercent);
    // The percentage is linear in decibels: 100 gives 0 dB, a gain of 1, and 50 gives half of
    // decibelRange below that. Zero would still sound at the bottom of the range, so it is
    // answered above with silence.
    return std::pow (10.0f, -decibelRange * (1.0f - (float) percent / 100.0f) / 20.0f);
}
