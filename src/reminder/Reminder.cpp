/*
 * Turns the reminder's time and weekdays from settings text into values and back, and from those
 * values into a systemd calendar expression and a sentence for people. Parsing brings the days
 * into one form: ascending, without repeats, and empty when all seven are named. Comparing two
 * reminders, grouping days into runs and writing them out all rest on that form.
 */
#include "reminder/Reminder.h"
#include "common/SettingsFile.h"
#include "common/Texts.h"

namespace
{
    // Both tables are indexed by ISO weekday less one, so Monday, 1, is entry 0. The short names
    // go into systemd's calendar text and stay untranslated; the long ones are translated where
    // they are used.
    constexpr const char* shortNames[] = { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
    constexpr const char* longNames[] = { N_ ("Monday"), N_ ("Tuesday"), N_ ("Wednesday"), N_ ("Thursday"), N_ ("Friday"),
                                          N_ ("Saturday"), N_ ("Sunday") };

    // Runs of consecutive days, as (first, last) pairs.
    std::vector<std::pair<int, int>> runsOf (const std::vector<int>& days)
    {
        std::vector<std::pair<int, int>> runs;

        for (auto day : days)
        {
            // Needs ascending days without repeats: 1,2,3,5 gives (1,3) and (5,5). A run does not
            // wrap round the week, so Sunday and Monday, 1,7, stay two runs.
            if (! runs.empty() && runs.back().second == day - 1)
                runs.back().second = day;
            else
                runs.push_back ({ day, day });
        }

        return runs;
    }
}

bool Reminder::appliesOn (int isoWeekday) const
{
    return days.empty() || std::find (days.begin(), days.end(), isoWeekday) != days.end();
}

Reminder Reminder::read (const juce::PropertySet& settings)
{
    Reminder reminder;
    const auto days = parseDays (settings.getValue (daysKey));

    // Returned before the time is read, so unreadable days leave the reminder off even when the
    // time is good.
    if (! days.has_value())
        return reminder;

    reminder.days = *days;
    reminder.minuteOfDay = parseTime (settings.getValue (timeKey));
    return reminder;
}

void Reminder::write (juce::PropertySet& settings) const
{
    // A reminder that is off is written as an empty time, which parseTime() reads back as none;
    // its days are kept.
    settings.setValue (timeKey, minuteOfDay.has_value() ? formatTime (*minuteOfDay) : juce::String());
    settings.setValue (daysKey, formatDays (days));
}

std::optional<int> Reminder::parseTime (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto hours = trimmed.upToFirstOccurrenceOf (":", false, false);
    const auto minutes = trimmed.fromFirstOccurrenceOf (":", false, false);

    // The lengths and digits are checked before any conversion, so signs, spaces inside and a
    // second colon are refused: "7:30:00" leaves "30:00" as its minutes, five characters long.
    if (! trimmed.contains (":") || hours.length() < 1 || hours.length() > 2 || minutes.length() != 2
         || ! hours.containsOnly ("0123456789") || ! minutes.containsOnly ("0123456789"))
        return std::nullopt;

    const auto h = hours.getIntValue(), m = minutes.getIntValue();

    if (h > 23 || m > 59)
        return std::nullopt;

    // "7:30" gives 7 * 60 + 30 = 450; the largest result is 1439, for 23:59.
    return h * 60 + m;
}

juce::String Reminder::formatTime (int minuteOfDay)
{
    return juce::String (minuteOfDay / 60).paddedLeft ('0', 2) + ":" + juce::String (minuteOfDay % 60).paddedLeft ('0', 2);
}

std::optional<std::vector<int>> Reminder::parseDays (const juce::String& text)
{
    std::vector<int> days;

    for (const auto& token : juce::StringArray::fromTokens (text, ",", {}))
    {
        const auto trimmed = token.trim();

        if (trimmed.isEmpty())
            continue;

        // One bad entry refuses the whole list: "1,8" gives nothing, not Monday alone. Empty
        // entries were skipped above, so "1,,2" is fine.
        if (trimmed.length() != 1 || ! trimmed.containsOnly ("1234567"))
            return std::nullopt;

        days.push_back (trimmed.getIntValue());
    }

    std::sort (days.begin(), days.end());
    // unique() drops only equal neighbours, hence the sort first: "5,1,1" becomes 1,5.
    days.erase (std::unique (days.begin(), days.end()), days.end());

    if (days.empty() && text.trim().removeCharacters (", ").isNotEmpty())
        return std::nullopt;

    // All seven days and none named mean the same, so both are kept as the empty list and compare
    // equal.
    if (days.size() == 7)
        days.clear();

    return days;
}

juce::String Reminder::formatDays (const std::vector<int>& days)
{
    return SettingsFile::numberList (days);
}

juce::String Reminder::onCalendar() const
{
    juce::StringArray parts;

    // Two neighbouring days are joined by a comma and longer runs by "..": 1,2,3,4,5,7 gives
    // "Mon..Fri,Sun", and 6,7 gives "Sat,Sun".
    for (auto [first, last] : runsOf (days))
        parts.add (first == last ? juce::String (shortNames[first - 1])
                                 : juce::String (shortNames[first - 1]) + (last == first + 1 ? "," : "..") + shortNames[last - 1]);

    const auto time = formatTime (minuteOfDay.value_or (0)) + ":00";
    return (parts.isEmpty() ? juce::String() : parts.joinIntoString (",") + " ") + "*-*-* " + time;
}

juce::String Reminder::describe() const
{
    // Checked first because the time is dereferenced below.
    if (! isOn())
        return tr ("No reminder");

    juce::StringArray parts;

    for (auto [first, last] : runsOf (days))
        // TRANSLATORS: days of the reminder: "Monday and Tuesday", "Monday to Friday".
        parts.add (first == last ? tr (longNames[first - 1])
                                 : Texts::fill (last == first + 1 ? tr ("%s and %s") : tr ("%s to %s"),
                                                { tr (longNames[first - 1]), tr (longNames[last - 1]) }));

    // TRANSLATORS: the reminder's time and its days: "07:30, Monday to Friday, Sunday" or "07:30, every day".
    return Texts::fill (tr ("%s, %s"), { formatTime (*minuteOfDay), parts.isEmpty() ? tr ("every day") : parts.joinIntoString (", ") });
}
