/*
 * Turns durations into text for display, speech and editing, and reads a plain whole number back.
 * Most functions count in seconds, but formatTime() and spoken() take tenths. Texts with words go
 * through translation and Texts::fill(), while the figures-only forms are the same in every
 * language.
 */
#include "common/DurationText.h"
#include "common/Texts.h"

int DurationText::parse (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    juce::int64 value = 0;
    // One past the largest int, so that "-2147483648" can still be reached once the sign is
    // applied. Capping at every digit keeps the 64-bit value from overflowing however long the
    // text is; a positive "2147483648" is brought down to 2147483647 at the end.
    constexpr auto limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    while (*p >= '0' && *p <= '9')
    {
        value = juce::jmin (limit, value * 10 + (juce::int64) (*p - '0'));
        ++p;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

juce::String DurationText::format (double sliderValue)
{
    return juce::String (sliderValue, 0);
}

juce::String DurationText::formatTime (juce::int64 tenths)
{
    const auto n = juce::jmax ((juce::int64) 0, tenths);
    const auto s = n / 10;

    const auto twoDigits = [] (juce::int64 v) { return juce::String (v).paddedLeft ('0', 2); };

    // 45297 tenths are 4529 whole seconds and 7 tenths, written "01:15:29:7".
    return twoDigits ((s / 3600) % 60) + ":" + twoDigits ((s / 60) % 60) + ":" + twoDigits (s % 60)
             + ":" + juce::String (n % 10);
}

juce::String DurationText::spoken (juce::int64 shownTenths, bool countsUp, juce::int64 leadInLeftTenths)
{
    const auto words = [] (juce::int64 tenths)
    {
        const auto s = juce::jmax ((juce::int64) 0, tenths) / 10;
        juce::StringArray parts;

        const auto add = [&parts] (juce::int64 n, juce::String (*unit) (juce::int64))
        {
            // The count is used twice: unit() picks the plural form by it, then fill() puts it
            // into the text.
            parts.add (Texts::fill (unit (n), { juce::String (n) }));
        };

        const auto hoursOf = [] (juce::int64 n) { return trPlural ("%d hour", "%d hours", (unsigned long) n); };
        const auto minutesOf = [] (juce::int64 n) { return trPlural ("%d minute", "%d minutes", (unsigned long) n); };
        const auto secondsOf = [] (juce::int64 n) { return trPlural ("%d second", "%d seconds", (unsigned long) n); };

        // Parts that are zero are left out, so 3605 seconds read "1 hour 5 seconds"; only a total
        // of zero says "0 seconds". Hours do not wrap here.
        if (s >= 3600)             add (s / 3600, hoursOf);
        if ((s / 60) % 60 > 0)     add ((s / 60) % 60, minutesOf);
        if (s % 60 > 0 || s == 0)  add (s % 60, secondsOf);

        return parts.joinIntoString (" ");
    };

    // While a lead-in runs, it is spoken instead of the shown time.
    if (leadInLeftTenths > 0)
        // TRANSLATORS: read out by a screen reader; %s is a time in words, such as "20 seconds".
        return Texts::fill (tr ("lead-in, %s left"), { words (leadInLeftTenths) });

    // TRANSLATORS: read out by a screen reader; %s is a time in words, such as "1 hour 5 minutes".
    return Texts::fill (countsUp ? tr ("%s sat") : tr ("%s left"), { words (shownTenths) });
}

juce::String DurationText::clock (int seconds)
{
    if (seconds >= 3600)
        return juce::String (seconds / 3600) + ":" + minutesAndSeconds (seconds % 3600).paddedLeft ('0', 5);

    return minutesAndSeconds (seconds);
}

juce::String DurationText::minutesAndSeconds (int seconds)
{
    return juce::String (seconds / 60) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

juce::String DurationText::typed (int seconds)
{
    if (seconds <= 0)
        return {};

    if (seconds % 60 == 0)
        return juce::String (seconds / 60);

    // Under a minute the zero stays: 45 gives "0:45", as a bare "45" would mean minutes.
    return minutesAndSeconds (seconds);
}

juce::String DurationText::hoursAndMinutes (int seconds)
{
    // Seconds are dropped, not rounded: 3599 gives 59 minutes.
    const auto minutes = seconds / 60;

    if (minutes < 60)
        return Texts::fill (tr ("%d min"), { juce::String (minutes) });

    // TRANSLATORS: hours and minutes, the minutes in two figures: "3 h 05 min".
    return Texts::fill (tr ("%d h %02d min"), { juce::String (minutes / 60), juce::String (minutes % 60) });
}

juce::String DurationText::span (int seconds)
{
    const auto h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    juce::StringArray parts;

    // TRANSLATORS: the parts of a span such as "1 h 15 min" or "7 min 30 s", joined by spaces.
    if (h > 0) parts.add (Texts::fill (tr ("%d h"), { juce::String (h) }));
    if (m > 0) parts.add (Texts::fill (tr ("%d min"), { juce::String (m) }));
    // Zero seconds appear only when there is no other part: 3600 gives "1 h", 0 gives "0 s".
    if (s > 0 || parts.isEmpty()) parts.add (Texts::fill (tr ("%d s"), { juce::String (s) }));

    return parts.joinIntoString (" ");
}
