#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // A record longer than this is no sitting of ours (it stays in the file as it is): the
    // window never lays out a note of megabytes.
    inline constexpr size_t longestRecord = 64 * 1024;

    // The longest note the window lets a person type: its record stays under longestRecord
    // whatever it holds (four bytes a character, each quote doubled).
    inline constexpr int longestNote = 7500;

    bool isHeader (std::string_view record);

    // A record's fields as CSV has them: a quoted field may hold commas, doubled quotes and
    // line breaks, and ends at its closing quote; a trailing carriage return is dropped.
    // Nothing for a quote that never closes or is followed by anything but a comma.
    std::optional<std::vector<std::string>> fields (std::string_view record);

    // A field as CSV quotes it.
    juce::String quoted (const juce::String&);

    // The record for an entry, without its final newline; and the same as bytes, added to them.
    juce::String format (const JournalEntry&);
    void appendTo (std::string&, const JournalEntry&);

    // An entry from a record (a trailing carriage return allowed), or nothing for any record
    // that is not exactly what format writes: a header, a hand edit, a line cut short, bytes
    // that are not UTF-8 text.
    std::optional<JournalEntry> parse (std::string_view record);
    std::optional<JournalEntry> parse (const juce::String& record);
    std::optional<JournalEntry> parse (const char* record);
    inline std::optional<JournalEntry> parse (const std::string& record) { return parse (std::string_view (record)); }

    // The day (since 1970-01-01) a moment falls on, by the clock of that offset.
    juce::int64 localDay (juce::int64 utcSeconds, int offsetSeconds);

    // The day a sitting was sat on, by the clock where it was sat: the day the journal shows
    // with it, wherever the person is now.
    inline juce::int64 dayOf (const JournalEntry& e) { return localDay (e.started, e.offsetSeconds); }

    // The moment by the clock where it was sat, as seconds since 1970 read as if UTC: the same
    // for a sitting written in any zone.
    inline juce::int64 wallClock (const JournalEntry& e) { return e.started + e.offsetSeconds; }

    // `2026-12-16T07:30:05+01:00` for a moment and the offset it is to be shown in.
    juce::String isoTime (juce::int64 utcSeconds, int offsetSeconds);

    // A local time on this machine's clock as seconds since 1970 (UTC), with its offset then;
    // nothing for a date or time that is not on the calendar. Where the clocks change:
    //   a time that happens twice (clocks go back) is the first of the two;
    //   a time that never happens (clocks go forward) is read with the offset in force just
    //   before the change, so the journal shows it as written: 02:30 on the morning clocks
    //   jump from 02:00 to 03:00 is kept as 02:30+01:00, the moment the clock showed 03:30.
    std::optional<juce::int64> fromLocal (int year, int month, int day, int hour, int minute, int second, int& offsetSeconds);

    // This machine's offset from UTC at a moment, by its zone now (TZ).
    int zoneOffsetAt (juce::int64 utcSeconds);

    // Days since 1970-01-01 for a calendar date, and back (proleptic Gregorian).
    juce::int64 daysFromCivil (int year, int month, int day);
    void civilFromDays (juce::int64 days, int& year, int& month, int& day);
}
