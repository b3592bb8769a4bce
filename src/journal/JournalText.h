#pragma once

#include "journal/JournalEntry.h"
#include "journal/JournalSummary.h"
#include "common/Texts.h"

// How the journal window writes a sitting, in the person's locale and time zone.
namespace JournalText
{
    // Each takes the locale whose LC_TIME it writes and reads in: "" for the person's own.

    // "12/16/26 07:30:05   18:30 of 20:00", with "  (ended early)" where not completed;
    // "12/16/26 07:30:05   45:12 (open-ended)" for a sitting without an end.
    juce::String sittingLine (const JournalEntry&, const char* locale = "");

    // A sitting as the add and change dialog shows it and reads it back, in local time: the
    // day and the start as the list writes them ("12/16/26", "07:30:05"), and the time sat,
    // "20" minutes or "20:30".
    struct Typed { juce::String date, start, sat; };
    Typed typed (const JournalEntry&, const char* locale = "");

    struct Day { int year = 0, month = 0, day = 0; };
    struct Clock { int hour = 0, minute = 0, second = 0; };

    // The day as the list writes it (with the year's four digits too where it writes two), or
    // as 2026-12-16. Nothing for what is neither; a day that does not exist, such as 02/30, is
    // read and left for the calendar to refuse.
    std::optional<Day> readDay (const juce::String&, const char* locale = "");

    // The time of day as the list writes it, without its seconds too, or as 07:30 or 07:30:05.
    std::optional<Clock> readClock (const juce::String&, const char* locale = "");

    // What the dialog says under each box of what it wants: "day (12/16/26 or 2026-12-16)".
    juce::String dayHint (const char* locale = "");
    juce::String startHint (const char* locale = "");
    inline constexpr const char* satHint = N_ ("minutes sat (20 or 20:30)");

    enum class Field { date, start, sat };
    struct Refusal { Field field = Field::date; juce::String why; };

    // The sitting typed: one added (no `base`) is completed as planned; a changed one keeps
    // its kind, note and planned time (raised to the time sat, unless open-ended). Nothing,
    // and which box is wrong and why, for what is not a day, a time or a time sat.
    std::optional<JournalEntry> fromTyped (const Typed&, const std::optional<JournalEntry>& base, Refusal& refusal,
                                           const char* locale = "");

    // "1 h 05 min" over "3 sittings"
    juce::String total (int seconds, int sittings);

    // The calendar as a screen reader says it: "Sat on 5 of 80 days, 2 h 20 min in all".
    juce::String calendarDescription (const JournalSummary::Summary&);
}
