#pragma once

#include "journal/JournalEntry.h"
#include "journal/JournalSummary.h"

// How the journal window writes a sitting, in the person's locale and time zone.
namespace JournalText
{
    // "12/16/26 07:30:05   18:30 of 20:00", with "  (ended early)" where not completed;
    // "12/16/26 07:30:05   45:12 (open-ended)" for a sitting without an end.
    juce::String sittingLine (const JournalEntry&);

    // "1 h 05 min" over "3 sittings"
    juce::String total (int seconds, int sittings);

    // The calendar as a screen reader says it: "Sat on 5 of 80 days, 2 h 20 min in all".
    juce::String calendarDescription (const JournalSummary::Summary&);
}
