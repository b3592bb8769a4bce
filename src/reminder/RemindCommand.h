#pragma once

#include "journal/JournalEntry.h"
#include <vector>
#include "common/Texts.h"

// `kalmora --remind`, as the reminder's timer starts it: unless the day already has a sitting
// in the journal, or one is being sat, a desktop notification says it is time to sit, with a
// button that opens Kalmora (or brings forward the one that runs). It waits for the button or
// for the notification to close, and exits.
namespace RemindCommand
{
    inline constexpr const char* summary = N_ ("Time to sit");
    inline constexpr const char* openAction = "open";
    inline constexpr const char* openLabel = N_ ("Open Kalmora");

    // The exit code: 0 when reminded or when no reminder was due, 1 when none could be shown.
    // The button brings forward a main window of this title, if one is shown.
    int run (const juce::String& mainWindowTitle);

    // Whether the journal has a sitting begun on this local day (days since 1970-01-01), by
    // the clock of the place it was sat.
    bool satOn (const std::vector<JournalEntry>&, juce::int64 localDay);

    // Today, here.
    juce::int64 today();
}
