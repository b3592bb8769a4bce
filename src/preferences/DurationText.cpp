/*
 * Converts slider durations to and from settings text, with parse accepting whatever a file may
 * hold.
 */
#include "preferences/DurationText.h"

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
        // Capping at each digit keeps value * 10 from overflowing on long input. The cap is one
        // past the int maximum so that -2147483648 can still be reached.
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
