#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// A time of day to the minute as a locale's clock writes it: "07:30" in C and German,
// "07:30 AM" in the United States, "07時30分" in Japanese. Each takes the locale whose LC_TIME
// it writes and reads in: "" for the person's own.
namespace ClockText
{
    // A time format without its seconds: "%H:%M:%S" as "%H:%M", "%I:%M:%S %p" as "%I:%M %p",
    // "%H時%M分%S秒" as "%H時%M分".
    juce::String withoutSeconds (const juce::String& timeFormat);

    // The locale's clock to the minute; "%H:%M" where the locale is not installed.
    juce::String formatOf (const char* locale = "");

    juce::String write (int minuteOfDay, const char* locale = "");

    // The whole text in the locale's form, or nothing.
    std::optional<int> read (const juce::String& text, const char* locale = "");
}
