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

JournalText::Typed JournalText::typed (const JournalEntry& entry)
{
    // From the journal's own form, "2026-12-16T07:30:05+01:00": the day and the minute.
    const auto when = JournalLine::isoTime (entry.started, entry.offsetSeconds);
    return { when.substring (0, 10), when.substring (11, 16), DurationText::typed (entry.satSeconds) };
}

std::optional<JournalEntry> JournalText::fromTyped (const Typed& typed, const std::optional<JournalEntry>& base, juce::String& whyNot)
{
    const auto numbers = [] (const juce::String& text, const char* separator, int count, int maxDigits) -> std::optional<std::vector<int>>
    {
        const auto parts = juce::StringArray::fromTokens (text.trim(), separator, {});

        if (parts.size() != count)
            return std::nullopt;

        std::vector<int> values;

        for (const auto& part : parts)
        {
            if (part.isEmpty() || part.length() > maxDigits || ! part.containsOnly ("0123456789"))
                return std::nullopt;

            values.push_back (part.getIntValue());
        }

        return values;
    };

    const auto date = numbers (typed.date, "-", 3, 4);
    const auto start = numbers (typed.start, ":", 2, 2);
    auto sat = numbers (typed.sat, ":", 2, 4);

    if (! sat.has_value())
        if (const auto minutes = numbers (typed.sat, ":", 1, 4))
            sat = std::vector<int> { (*minutes)[0], 0 };

    JournalEntry entry;
    const auto started = date && start ? JournalLine::fromLocal ((*date)[0], (*date)[1], (*date)[2], (*start)[0], (*start)[1], 0,
                                                                  entry.offsetSeconds)
                                       : std::nullopt;

    if (! started)
    {
        whyNot = "The date is written 2026-12-16 and the time 07:30.";
        return std::nullopt;
    }

    const auto seconds = sat ? (*sat)[0] * 60 + (*sat)[1] : 0;

    if (! sat || (*sat)[1] > 59 || seconds <= 0 || seconds > 24 * 3600)
    {
        whyNot = "The time sat is minutes, or minutes:seconds, such as 20 or 20:30, and at most a day.";
        return std::nullopt;
    }

    entry.started = *started;
    entry.satSeconds = seconds;
    entry.plannedSeconds = seconds;
    entry.completed = true;

    if (base.has_value())
    {
        // The start left as it was keeps its seconds and the offset of where it was sat.
        if (const auto shown = JournalText::typed (*base); shown.date == typed.date.trim() && shown.start == typed.start.trim())
        {
            entry.started = base->started;
            entry.offsetSeconds = base->offsetSeconds;
        }

        entry.completed = base->completed;
        entry.note = base->note;
        entry.plannedSeconds = base->plannedSeconds == 0 ? 0 : juce::jmax (base->plannedSeconds, seconds);
    }

    return entry;
}
