#include "journal/JournalSummary.h"
#include <algorithm>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <set>

juce::int64 JournalSummary::today (juce::int64 utcSeconds)
{
    // The machine's zone may have changed since the last look (a person travels).
    tzset();
    const auto t = (time_t) utcSeconds;
    std::tm local {};
    localtime_r (&t, &local);
    return JournalLine::daysFromCivil (local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int JournalSummary::weekday (juce::int64 day)
{
    // 1970-01-01 was a Thursday.
    return (int) (((day + 4) % 7 + 7) % 7);
}

int JournalSummary::localeFirstWeekday()
{
    auto locale = newlocale (LC_TIME_MASK, "", (locale_t) 0);

    if (locale == (locale_t) 0)
        return 1;

    // glibc counts from 1 at the day of its reference week's first day: a Sunday
    // (1997-11-30) or a Monday (1997-12-01).
    const auto first = (int) nl_langinfo_l (_NL_TIME_FIRST_WEEKDAY, locale)[0];
    // The reference day is a number handed back in place of the text pointer.
    union { unsigned int word; const char* text; } reference {};
    reference.text = nl_langinfo_l (_NL_TIME_WEEK_1STDAY, locale);
    freelocale (locale);

    return ((first - 1) + (reference.word == 19971201 ? 1 : 0)) % 7;
}

JournalSummary::Summary JournalSummary::summarise (const std::vector<JournalEntry>& entries,
                                                   juce::int64 nowUtcSeconds, int firstWeekday)
{
    Summary s;
    s.currentDay = today (nowUtcSeconds);
    s.calendarStart = s.currentDay - (weekday (s.currentDay) - firstWeekday + 7) % 7 - (calendarWeeks - 1) * 7;

    int year, month, day;
    JournalLine::civilFromDays (s.currentDay, year, month, day);
    const auto monthStart = JournalLine::daysFromCivil (year, month, 1);

    std::set<juce::int64> daysSat;
    std::array<int, calendarWeeks * 7> calendarSeconds {};

    const auto add = [] (Total& total, const JournalEntry& e)
    {
        total.seconds += e.satSeconds;
        ++total.sittings;
    };

    for (const auto& e : entries)
    {
        const auto d = JournalLine::dayOf (e);

        add (s.allTime, e);

        if (d == s.currentDay)                        add (s.today, e);
        if (d > s.currentDay - 7 && d <= s.currentDay)     add (s.lastSevenDays, e);
        if (d >= monthStart && d <= s.currentDay)     add (s.thisMonth, e);

        if (d >= s.calendarStart && d <= s.currentDay)
            calendarSeconds[(size_t) (d - s.calendarStart)] += e.satSeconds;

        if (e.satSeconds > 0)
            daysSat.insert (d);
    }

    for (size_t i = 0; i < calendarSeconds.size(); ++i)
        s.calendarMinutes[i] = calendarSeconds[i] / 60;

    for (auto d = daysSat.count (s.currentDay) > 0 ? s.currentDay : s.currentDay - 1; daysSat.count (d) > 0; --d)
        ++s.streak;

    // The file is in the order sittings ended; the window lists them by when they began.
    s.sittings = entries;
    std::stable_sort (s.sittings.begin(), s.sittings.end(),
                      [] (const JournalEntry& a, const JournalEntry& b) { return a.started > b.started; });
    return s;
}
