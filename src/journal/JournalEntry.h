#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// One sitting as the journal keeps it: a line of Journal.csv, with a fifth field only when the
// sitting has a note (quoted as CSV quotes, so commas, quotes and line breaks survive).
//   started,planned_seconds,sat_seconds,completed,note
//   2026-12-16T07:30:05+01:00,1200,1200,yes
//   2026-12-17T07:30:05+01:00,1200,1200,yes,"Restless, then ""quiet"""
struct JournalEntry
{
    juce::int64 started = 0;    // when the meditation began, seconds since 1970 (UTC)
    int offsetSeconds = 0;      // the local time's offset from UTC where it was sat
    int plannedSeconds = 0;
    int satSeconds = 0;
    bool completed = false;
    juce::String note;

    bool operator== (const JournalEntry& other) const noexcept
    {
        return started == other.started && offsetSeconds == other.offsetSeconds
            && plannedSeconds == other.plannedSeconds && satSeconds == other.satSeconds
            && completed == other.completed && note == other.note;
    }
};

namespace JournalLine
{
    inline constexpr const char* header = "started,planned_seconds,sat_seconds,completed";
    inline constexpr const char* headerWithNote = "started,planned_seconds,sat_seconds,completed,note";

    bool isHeader (const juce::String& record);

    // A record's fields as CSV has them: quoted ones may hold commas, doubled quotes and line
    // breaks; a trailing carriage return is dropped.
    juce::StringArray fields (const juce::String& record);

    // A field as CSV quotes it.
    juce::String quoted (const juce::String&);

    // The record for an entry, without its final newline.
    juce::String format (const JournalEntry&);

    // An entry from a record (a trailing carriage return allowed), or nothing for any record
    // that is not exactly what format writes: a header, a hand edit, a line cut short.
    std::optional<JournalEntry> parse (const juce::String& record);

    // The day (since 1970-01-01) a moment falls on, by the clock of that offset.
    juce::int64 localDay (juce::int64 utcSeconds, int offsetSeconds);

    // `2026-12-16T07:30:05+01:00` for a moment and the offset it is to be shown in.
    juce::String isoTime (juce::int64 utcSeconds, int offsetSeconds);

    // A local time on this machine's clock as seconds since 1970 (UTC), with its offset then;
    // nothing for a date or time that does not exist.
    std::optional<juce::int64> fromLocal (int year, int month, int day, int hour, int minute, int second, int& offsetSeconds);

    // Days since 1970-01-01 for a calendar date, and back (proleptic Gregorian).
    juce::int64 daysFromCivil (int year, int month, int day);
    void civilFromDays (juce::int64 days, int& year, int& month, int& day);
}
