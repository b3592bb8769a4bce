#include "journal/JournalText.h"
#include "common/DurationText.h"
#include "common/LocaleOfTime.h"
#include <ctime>
#include "common/Texts.h"

namespace
{
    std::tm localTimeOf (juce::int64 seconds)
    {
        const auto t = (time_t) seconds;
        std::tm local {};
        localtime_r (&t, &local);
        return local;
    }

    // 2026-12-16 07:30:00, as the hints show it.
    std::tm exampleMorning()
    {
        std::tm example {};
        example.tm_year = 2026 - 1900;
        example.tm_mon = 11;
        example.tm_mday = 16;
        example.tm_hour = 7;
        example.tm_min = 30;
        example.tm_wday = 3;
        example.tm_yday = 349;
        return example;
    }

    // Digits between separators, each of at most `maxDigits`: "2026-12-16" as 2026, 12, 16.
    std::optional<std::vector<int>> numbersIn (const juce::String& text, const char* separator, int count, int maxDigits)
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
    }
}

juce::String JournalText::total (int seconds, int sittings)
{
    // TRANSLATORS: under a total's time, such as "1 h 05 min", the number of sittings in it.
    return DurationText::hoursAndMinutes (seconds) + "\n"
         + Texts::fill (trPlural ("%d sitting", "%d sittings", (unsigned long) sittings), { juce::String (sittings) });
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

    // TRANSLATORS: a screen reader's account of the calendar: "Sat on 5 of 84 days, 2 h 30 min in all";
    // the plural follows the number of days, the second number (English writes "days" for any).
    return Texts::fill (trPlural ("Sat on %1$d of %2$d days, %3$s in all", "Sat on %1$d of %2$d days, %3$s in all", (unsigned long) days),
                        { juce::String (daysSat), juce::String (days), DurationText::hoursAndMinutes (minutes * 60) });
}

juce::String JournalText::sittingLine (const JournalEntry& entry, const char* locale)
{
    const auto when = LocaleOfTime (locale).write (localTimeOf (entry.started), "%x %X", "%Y-%m-%d %H:%M:%S");
    const auto sat = DurationText::clock (entry.satSeconds);

    // TRANSLATORS: a sitting in the journal's list: when it began, the time sat (and of what was
    // planned). Keep the two spaces before "(ended early)": a screen reader's line puts a comma there.
    if (entry.plannedSeconds == 0)
        return Texts::fill (tr ("%1$s   %2$s (open-ended)"), { when, sat });

    return Texts::fill (entry.completed ? tr ("%1$s   %2$s of %3$s") : tr ("%1$s   %2$s of %3$s  (ended early)"),
                        { when, sat, DurationText::clock (entry.plannedSeconds) });
}

JournalText::Typed JournalText::typed (const JournalEntry& entry, const char* locale)
{
    // As the list writes it; the minute alone where there is no locale, as in the journal's own form.
    const LocaleOfTime time (locale);
    const auto local = localTimeOf (entry.started);
    return { time.write (local, "%x", "%Y-%m-%d"), time.write (local, "%X", "%H:%M"), DurationText::typed (entry.satSeconds) };
}

std::optional<JournalText::Day> JournalText::readDay (const juce::String& text, const char* locale)
{
    if (const auto iso = numbersIn (text, "-", 3, 4); iso && text.trim().indexOfChar ('-') == 4)
        return Day { (*iso)[0], (*iso)[1], (*iso)[2] };

    const LocaleOfTime time (locale);
    const auto format = time.formatOf (D_FMT);

    // Two digits of the year as this century's, where the locale writes two or four.
    for (const auto& tried : { format.replace ("%Y", "%y"), format.replace ("%y", "%Y") })
        if (const auto read = time.readWhole (text, tried))
            return Day { read->tm_year + 1900, read->tm_mon + 1, read->tm_mday };

    return std::nullopt;
}

std::optional<JournalText::Clock> JournalText::readClock (const juce::String& text, const char* locale)
{
    const LocaleOfTime time (locale);
    const auto format = clockFormatOf (time);

    for (const auto& tried : { format, format.replace (":%S", ""), juce::String ("%H:%M:%S"), juce::String ("%H:%M") })
        if (const auto read = time.readWhole (text, tried))
            return Clock { read->tm_hour, read->tm_min, read->tm_sec };

    return std::nullopt;
}

namespace
{
    // A moment as the locale writes it, and as the journal does where that differs.
    juce::String exampleOf (const juce::String& shown, const char* own)
    {
        // TRANSLATORS: two ways to write a day or a time of day: "16.12.26 or 2026-12-16".
        return shown == own ? shown : Texts::fill (tr ("%s or %s"), { shown, own });
    }

    juce::String dayExample (const char* locale)
    {
        return exampleOf (LocaleOfTime (locale).write (exampleMorning(), "%x", "%Y-%m-%d"), "2026-12-16");
    }

    juce::String startExample (const char* locale)
    {
        return exampleOf (LocaleOfTime (locale).write (exampleMorning(), "%X", "%H:%M"), "07:30");
    }
}

juce::String JournalText::dayHint (const char* locale)
{
    // TRANSLATORS: the hint under the box of a sitting's day; %s is an example, such as 2026-12-16.
    return Texts::fill (tr ("day (%s)"), { dayExample (locale) });
}

juce::String JournalText::startHint (const char* locale)
{
    // TRANSLATORS: the hint under the box of the time a sitting began; %s is an example, such as 07:30.
    return Texts::fill (tr ("began at (%s)"), { startExample (locale) });
}

std::optional<JournalEntry> JournalText::fromTyped (const Typed& typed, const std::optional<JournalEntry>& base, Refusal& refusal,
                                                    const char* locale)
{
    const auto refuse = [&refusal] (Field field, const juce::String& why) -> std::optional<JournalEntry>
    {
        refusal = { field, why };
        return std::nullopt;
    };

    const auto day = readDay (typed.date, locale);
    int unused = 0;

    if (! day)
        // TRANSLATORS: %s is how, such as "16.12.26 or 2026-12-16".
        return refuse (Field::date, Texts::fill (tr ("The day is written %s."), { dayExample (locale) }));

    if (! JournalLine::fromLocal (day->year, day->month, day->day, 12, 0, 0, unused))
        return refuse (Field::date, tr ("There is no such day."));

    const auto clock = readClock (typed.start, locale);

    // TRANSLATORS: %s is how, such as "07:30".
    const auto startRefused = [&] { return refuse (Field::start, Texts::fill (tr ("The time it began is written %s."), { startExample (locale) })); };

    if (! clock)
        return startRefused();

    JournalEntry entry;
    const auto started = JournalLine::fromLocal (day->year, day->month, day->day, clock->hour, clock->minute, clock->second,
                                                 entry.offsetSeconds);

    if (! started)
        return startRefused();

    auto sat = numbersIn (typed.sat, ":", 2, 4);

    if (! sat.has_value())
        if (const auto minutes = numbersIn (typed.sat, ":", 1, 4))
            sat = std::vector<int> { (*minutes)[0], 0 };

    const auto seconds = sat ? (*sat)[0] * 60 + (*sat)[1] : 0;

    if (! sat || (*sat)[1] > 59 || seconds <= 0 || seconds > 24 * 3600)
        return refuse (Field::sat, tr ("The time sat is minutes, or minutes:seconds, such as 20 or 20:30, and at most a day."));

    entry.started = *started;
    entry.satSeconds = seconds;
    entry.plannedSeconds = seconds;
    entry.completed = true;

    if (base.has_value())
    {
        // The start left as it was keeps its seconds and the offset of where it was sat.
        if (const auto shown = JournalText::typed (*base, locale); shown.date == typed.date.trim() && shown.start == typed.start.trim())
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
