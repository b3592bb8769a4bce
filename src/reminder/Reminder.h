#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <optional>
#include <vector>

// The daily reminder to sit, as Practice.settings keeps it: a time of day (reminderTime,
// "07:30", 24-hour; empty for none) and the weekdays it applies to (reminderDays, ISO numbers
// with Monday 1, "1,2,3,4,5"; empty for every day).
struct Reminder
{
    static constexpr auto timeKey = "reminderTime";
    static constexpr auto daysKey = "reminderDays";

    std::optional<int> minuteOfDay;   // none: no reminder
    std::vector<int> days;            // ascending, each once; empty: every day

    bool isOn() const noexcept { return minuteOfDay.has_value(); }
    bool appliesOn (int isoWeekday) const;

    bool operator== (const Reminder& other) const { return minuteOfDay == other.minuteOfDay && days == other.days; }
    bool operator!= (const Reminder& other) const { return ! operator== (other); }

    // A time that is not one, or days that name no weekday, read as no reminder: a hand edit
    // gone wrong must not remind at some other time.
    static Reminder read (const juce::PropertySet&);
    void write (juce::PropertySet&) const;

    // "7:30" or "07:30"; nothing for anything else.
    static std::optional<int> parseTime (const juce::String&);
    static juce::String formatTime (int minuteOfDay);

    // Nothing when the text names no weekday (an empty text is every day).
    static std::optional<std::vector<int>> parseDays (const juce::String&);
    static juce::String formatDays (const std::vector<int>&);

    // systemd's calendar event: "Mon..Fri *-*-* 07:30:00".
    juce::String onCalendar() const;

    // As a person reads it: "07:30, Monday to Friday".
    juce::String describe() const;
};
