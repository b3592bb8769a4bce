#pragma once

#include "journal/JournalEntry.h"
#include <array>
#include <vector>

// What the journal window shows. Each sitting counts on the day the clock showed where it was
// sat (the day the list shows it on); today is the day of the zone the person is in now.
namespace JournalSummary
{
    struct Total
    {
        int seconds = 0;
        int sittings = 0;
    };

    inline constexpr int calendarWeeks = 12;

    struct Summary
    {
        Total today, lastSevenDays, thisMonth, allTime;

        // Local days (days since 1970-01-01 in the local calendar): today, and the first square
        // of the calendar, a week's first day, so that its last column holds today.
        juce::int64 currentDay = 0, calendarStart = 0;

        // Minutes sat on each square's day, a column of seven days per week, oldest first.
        std::array<int, calendarWeeks * 7> calendarMinutes {};

        // Days in a row with a sitting, up to today (or yesterday, while today has none yet).
        int streak = 0;

        // Every sitting, newest first by when it began.
        std::vector<JournalEntry> sittings;
    };

    // The local day a moment falls on, in the process's time zone (TZ) as it is now: today's
    // day, for the window and the reminder alike.
    juce::int64 today (juce::int64 nowUtcSeconds);

    // The day of the week of a local day, 0 for Sunday.
    int weekday (juce::int64 day);

    // The first day of the week in the person's locale (LC_TIME), 0 for Sunday.
    int localeFirstWeekday();

    Summary summarise (const std::vector<JournalEntry>&, juce::int64 nowUtcSeconds, int firstWeekday);
}
