/*
 * Converts between minutes since midnight and a locale's clock text. Both write() and read() get
 * their format from minutesFormatOf(), so they agree on the form.
 */
#include "common/ClockText.h"
#include "common/LocaleOfTime.h"

juce::String ClockText::withoutSeconds (const juce::String& timeFormat)
{
    const auto at = timeFormat.indexOf ("%S");

    if (at < 0)
        return timeFormat;

    // The separator before the seconds goes with them ("%M:%S"); a unit after them too ("%S秒").
    auto from = at, to = at + 2;

    // Either a separator before or a unit after is dropped, not both. In "%I:%M:%S %p" the seconds
    // start at 6, from steps back to 5, and "%I:%M" is joined to " %p".
    if (from > 0 && juce::String (":.,").containsChar (timeFormat[from - 1]))
        --from;
    else
        while (to < timeFormat.length() && timeFormat[to] != '%' && ! juce::CharacterFunctions::isWhitespace (timeFormat[to]))
            ++to;

    return (timeFormat.substring (0, from) + timeFormat.substring (to)).trim();
}

namespace
{
    juce::String minutesFormatOf (const LocaleOfTime& time)
    {
        const auto format = ClockText::withoutSeconds (clockFormatOf (time));
        // A locale that is not installed gives an empty format.
        return format.isNotEmpty() ? format : juce::String ("%H:%M");
    }
}

juce::String ClockText::formatOf (const char* locale)
{
    return minutesFormatOf (LocaleOfTime (locale));
}

juce::String ClockText::write (int minuteOfDay, const char* locale)
{
    std::tm clock {};
    // Expects 0 to 1439; 450 becomes 7 and 30.
    clock.tm_hour = minuteOfDay / 60;
    clock.tm_min = minuteOfDay % 60;
    const LocaleOfTime time (locale);
    return time.write (clock, minutesFormatOf (time).toRawUTF8(), "%H:%M");
}

std::optional<int> ClockText::read (const juce::String& text, const char* locale)
{
    const LocaleOfTime time (locale);

    if (const auto clock = time.readWhole (text, minutesFormatOf (time)))
        return clock->tm_hour * 60 + clock->tm_min;

    return std::nullopt;
}
