#pragma once

#include <juce_core/juce_core.h>

// Every way the program writes a duration, and how one travels between a slider and the
// settings file.
namespace DurationText
{
    // Reads like the C library's wide-character integer conversion: leading white space, an
    // optional sign, then digits up to the first other character; no digits gives 0. Values
    // beyond the int range saturate; the slider clamps to its own range afterwards.
    int parse (const juce::String& text);

    // A slider value as the file stores it: a plain whole number such as "20".
    juce::String format (double sliderValue);

    // HH:MM:SS:T for a count of tenths; the hours wrap at 60 so the text is always ten
    // characters. A negative count (the last tick overshot zero) shows 00:00:00:0.
    juce::String formatTime (juce::int64 tenths);

    // The time in words as a screen reader says it when asked ("1 hour 5 minutes left"): what
    // the label shows, left or (counting up) sat, or while a lead-in runs what is left of it
    // (tenths above zero). Whole seconds, as the label shows them.
    juce::String spoken (juce::int64 shownTenths, bool countsUp, juce::int64 leadInLeftTenths);

    // "12:30" for 750 seconds, "1:05:00" past an hour.
    juce::String clock (int seconds);

    // "7:05" for 425 seconds, whatever the hours.
    juce::String minutesAndSeconds (int seconds);

    // As a person types a moment: "5" for whole minutes, "12:30" otherwise, "" for none.
    juce::String typed (int seconds);

    // "3 h 05 min", "25 min".
    juce::String hoursAndMinutes (int seconds);

    // A span in words: "30 min", "1 h 15 min", "45 s", "7 min 30 s".
    juce::String span (int seconds);
}
