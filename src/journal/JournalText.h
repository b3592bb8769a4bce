#pragma once

#include "journal/JournalEntry.h"
#include "journal/JournalSummary.h"

// How the journal window writes a sitting, in the person's locale and time zone.
namespace JournalText
{
    // "12/16/26 07:30:05   18:30 of 20:00", with "  (ended early)" where not completed;
    // "12/16/26 07:30:05   45:12 (open-ended)" for a sitting without an end.
    juce::String sittingLine (const JournalEntry&);

    // A sitting as the add and change dialog shows it and reads it back, in local time:
    // "2026-12-16", "07:30" and the time sat, "20" minutes or "20:30".
    struct Typed { juce::String date, start, sat; };
    Typed typed (const JournalEntry&);

    // The sitting typed: one added (no `base`) is completed as planned; a changed one keeps
    // its kind, note and planned time (raised to the time sat, unless open-ended). Nothing,
    // and why, for what is not a date, a time or a time sat.
    std::optional<JournalEntry> fromTyped (const Typed&, const std::optional<JournalEntry>& base, juce::String& whyNot);

    // "1 h 05 min" over "3 sittings"
    juce::String total (int seconds, int sittings);

    // The calendar as a screen reader says it: "Sat on 5 of 80 days, 2 h 20 min in all".
    juce::String calendarDescription (const JournalSummary::Summary&);
}
