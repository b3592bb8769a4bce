#include "common/DurationText.h"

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

    return twoDigits ((s / 3600) % 60) + ":" + twoDigits ((s / 60) % 60) + ":" + twoDigits (s % 60)
             + ":" + juce::String (n % 10);
}

juce::String DurationText::spoken (juce::int64 shownTenths, bool countsUp, juce::int64 leadInLeftTenths)
{
    const auto words = [] (juce::int64 tenths)
    {
        const auto s = juce::jmax ((juce::int64) 0, tenths) / 10;
        juce::StringArray parts;

        const auto add = [&parts] (juce::int64 n, const char* unit)
        {
            parts.add (juce::String (n) + " " + unit + (n == 1 ? "" : "s"));
        };

        if (s >= 3600)             add (s / 3600, "hour");
        if ((s / 60) % 60 > 0)     add ((s / 60) % 60, "minute");
        if (s % 60 > 0 || s == 0)  add (s % 60, "second");

        return parts.joinIntoString (" ");
    };

    if (leadInLeftTenths > 0)
        return "lead-in, " + words (leadInLeftTenths) + " left";

    return words (shownTenths) + (countsUp ? " sat" : " left");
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

    return minutesAndSeconds (seconds);
}

juce::String DurationText::hoursAndMinutes (int seconds)
{
    const auto minutes = seconds / 60;

    if (minutes < 60)
        return juce::String (minutes) + " min";

    return juce::String (minutes / 60) + " h " + juce::String (minutes % 60).paddedLeft ('0', 2) + " min";
}

juce::String DurationText::span (int seconds)
{
    const auto h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    juce::StringArray parts;

    if (h > 0) parts.add (juce::String (h) + " h");
    if (m > 0) parts.add (juce::String (m) + " min");
    if (s > 0 || parts.isEmpty()) parts.add (juce::String (s) + " s");

    return parts.joinIntoString (" ");
}
