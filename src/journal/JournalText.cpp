#include "journal/JournalText.h"
#include "common/DurationText.h"
#include <ctime>
#include <locale.h>

juce::String JournalText::total (int seconds, int sittings)
{
    return DurationText::hoursAndMinutes (seconds) + "\n" + juce::String (sittings)
         + (sittings == 1 ? " sitting" : " sittings");
}

juce::String JournalText::calendarDescription (const JournalSummary::Summary& summary)
{
    int days = 0, daysSat = 0, minutes = 0;

    // The squares up to today: the calendar's last week ends on a later weekday.
    for (size_t i = 0; i < summary.calendarMinutes.size() && summary.calendarStart + (juce::int64) i <= summary.currentDay; ++i)
    {
        ++days;
        daysSat += summary.calendarMinutes[i] > 0 ? 1 : 0;
        minutes += summary.calendarMinutes[i];
    }

    return "Sat on " + juce::String (daysSat) + " of " + juce::String (days) + " days, "
         + DurationText::hoursAndMinutes (minutes * 60) + " in all";
}

juce::String JournalText::sittingLine (const JournalEntry& entry)
{
    const auto t = (time_t) entry.started;
    std::tm local {};
    localtime_r (&t, &local);

    char when[128] = {};
    auto locale = newlocale (LC_TIME_MASK, "", (locale_t) 0);

    if (locale != (locale_t) 0)
    {
        strftime_l (when, sizeof (when), "%x %X", &local, locale);
        freelocale (locale);
    }
    else
    {
        strftime (when, sizeof (when), "%Y-%m-%d %H:%M:%S", &local);
    }

    const auto sat = juce::String (juce::CharPointer_UTF8 (when)) + "   " + DurationText::clock (entry.satSeconds);

    if (entry.plannedSeconds == 0)
        return sat + " (open-ended)";

    return sat + " of " + DurationText::clock (entry.plannedSeconds) + (entry.completed ? "" : "  (ended early)");
}
