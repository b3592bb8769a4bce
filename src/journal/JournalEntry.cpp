/*
 * Turns sittings into CSV records and back, and does the calendar arithmetic both directions need.
 * Writing goes from appendTo through isoTimeInto, localDay and civilFromDays; reading goes from
 * parse through fields to parseTime and parseSeconds, which refuse what they don't recognise
 * instead of repairing it. Times are held as UTC seconds together with the offset they were sat
 * in, so the local date can be rebuilt without asking the machine's zone. That zone is consulted
 * in zoneOffsetAt, which fromLocal uses to place a typed clock time. No state is kept between
 * calls.
 */
#include "journal/JournalEntry.h"
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
    // Reads exactly `digits` decimal digits at the front of text, taking them off it.
    bool readNumber (std::string_view& text, int digits, int& value)
    {
        value = 0;

        // On failure text is left whole, since digits are taken off only once all have passed;
        // value may then hold a partial number.
        if (text.size() < (size_t) digits)
            return false;

        for (int i = 0; i < digits; ++i)
        {
            if (text[(size_t) i] < '0' || text[(size_t) i] > '9')
                return false;

            value = value * 10 + (text[(size_t) i] - '0');
        }

        text.remove_prefix ((size_t) digits);
        return true;
    }

    bool accept (std::string_view& text, char c)
    {
        if (text.empty() || text.front() != c)
            return false;

        text.remove_prefix (1);
        return true;
    }

    // Reads the clock time as if it were UTC, then takes the offset off: 2026-12-16T07:30:05+01:00
    // is day 20803, so 1797406205 as read and 1797402605 in UTC.
    std::optional<juce::int64> parseTime (std::string_view text, int& offsetSeconds)
    {
        int year, month, day, hour, minute, second;

        if (! (readNumber (text, 4, year) && accept (text, '-') && readNumber (text, 2, month) && accept (text, '-')
                && readNumber (text, 2, day) && accept (text, 'T') && readNumber (text, 2, hour) && accept (text, ':')
                && readNumber (text, 2, minute) && accept (text, ':') && readNumber (text, 2, second)))
            return {};

        if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
            return {};

        int y, m, d;
        // A day past the month's end rolls into a following month, so a date that doesn't come
        // back the same doesn't exist: 31 April returns as 1 May.
        JournalLine::civilFromDays (JournalLine::daysFromCivil (year, month, day), y, m, d);

        if (m != month || d != day) // the 31st of April, say
            return {};

        offsetSeconds = 0;

        if (! accept (text, 'Z'))
        {
            // With neither sign present this is 0, and the test below stops before reading the
            // digits.
            const auto sign = accept (text, '+') ? 1 : (accept (text, '-') ? -1 : 0);
            int offsetHours, offsetMinutes;

            if (sign == 0 || ! (readNumber (text, 2, offsetHours) && accept (text, ':') && readNumber (text, 2, offsetMinutes))
                 || offsetHours > 14 || offsetMinutes > 59)
                return {};

            // The sign covers the minutes too: -03:30 is -(10800 + 1800) = -12600.
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }

        // Anything left after the offset makes the time invalid.
        if (! text.empty())
            return {};

        const auto local = JournalLine::daysFromCivil (year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
        return local - offsetSeconds;
    }

    std::optional<int> parseSeconds (std::string_view text)
    {
        // A sitting is at most a day long; more digits than that is not ours.
        if (text.empty() || text.size() > 6 || text.find_first_not_of ("0123456789") != std::string_view::npos)
            return {};

        // With one to six plain digits the value is at most 999999, so stoi cannot throw here.
        return std::stoi (std::string (text));
    }

    std::string_view withoutCarriageReturn (std::string_view record)
    {
        if (! record.empty() && record.back() == '\r')
            record.remove_suffix (1);

        return record;
    }
}

// The offset is in seconds east of UTC and includes daylight saving in force at that moment, so it
// must be asked for each moment anew.
int JournalLine::zoneOffsetAt (juce::int64 utcSeconds)
{
    const auto t = (time_t) utcSeconds;
    std::tm local {};
    localtime_r (&t, &local);
    return (int) local.tm_gmtoff;
}

std::optional<juce::int64> JournalLine::fromLocal (int year, int month, int day, int hour, int minute, int second, int& offsetSeconds)
{
    if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;

    int y, m, d;
    const auto days = daysFromCivil (year, month, day);
    civilFromDays (days, y, m, d);

    if (m != month || d != day)
        return std::nullopt;

    // The clock's reading as if it were UTC; the zone's offsets a day either side are the ones
    // in force before and after any change of the clocks that day.
    const auto wall = days * 86400 + hour * 3600 + minute * 60 + second;
    const auto before = zoneOffsetAt (wall - 86400), after = zoneOffsetAt (wall + 86400);
    // An offset fits if the zone really has it at the moment it leads to.
    const auto shows = [wall] (int offset) { return zoneOffsetAt (wall - offset) == offset; };

    // The larger offset is the earlier moment: of a time that happens twice, the first.
    const auto earlier = juce::jmax (before, after), later = juce::jmin (before, after);

    // On a day without a change both offsets are equal. For 02:30 in a jump from +01:00 to +02:00
    // at 01:00 UTC, +02:00 leads to 00:30 UTC, still +01:00, and +01:00 leads to 01:30 UTC,
    // already +02:00; neither fits, so the offset before is taken.
    if (shows (earlier))
        offsetSeconds = earlier;
    else if (shows (later))
        offsetSeconds = later;
    else
        offsetSeconds = before;   // in the gap

    return wall - offsetSeconds;
}

// Years are counted from March, which puts the leap day last, in eras of 400 years or 146097 days.
// 2026-12-16 is era 5, year 26, day 290 of that year, giving 730485 + 9786 - 719468 = 20803. The
// month must be 1 to 12, but the day is simply added, which the callers' round-trip checks rely
// on.
juce::int64 JournalLine::daysFromCivil (int year, int month, int day)
{
    // Howard Hinnant's algorithm.
    const juce::int64 y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are shifted first to round down.
    const auto era = (y >= 0 ? y : y - 399) / 400;
    const auto yearOfEra = y - era * 400;
    const auto dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const auto dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void JournalLine::civilFromDays (juce::int64 days, int& year, int& month, int& day)
{
    days += 719468;
    const auto era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365; otherwise the last days of a long run of
    // years would count as the next year.
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months run from March as 0: day 290 gives 1452 / 153 = 9, which is December, and 290 - 275 +
    // 1 = 16.
    const auto mp = (5 * dayOfYear + 2) / 153;
    day = (int) (dayOfYear - (153 * mp + 2) / 5 + 1);
    month = (int) (mp < 10 ? mp + 3 : mp - 9);
    year = (int) (yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

juce::int64 JournalLine::localDay (juce::int64 utcSeconds, int offsetSeconds)
{
    const auto local = utcSeconds + offsetSeconds;
    // Rounds down before 1970 as well: second -1 is on day -1, where plain division would give day
    // 0.
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

namespace
{
    // The ISO time into a buffer: what every line of the journal begins with, so kept cheap.
    int isoTimeInto (char (&buffer)[40], juce::int64 utcSeconds, int offsetSeconds)
    {
        const auto days = JournalLine::localDay (utcSeconds, offsetSeconds);
        // As localDay rounds down, this stays within 0 to 86399 even for moments before 1970.
        const auto secondOfDay = utcSeconds + offsetSeconds - days * 86400;

        int year, month, day;
        JournalLine::civilFromDays (days, year, month, day);

        // The sign is printed on its own, so hours and minutes are taken from the absolute value:
        // -12600 becomes -03:30.
        const auto offset = std::abs (offsetSeconds);
        return std::snprintf (buffer, sizeof (buffer), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                              year, month, day,
                              (int) (secondOfDay / 3600), (int) (secondOfDay / 60 % 60), (int) (secondOfDay % 60),
                              offsetSeconds < 0 ? '-' : '+', offset / 3600, offset / 60 % 60);
    }
}

juce::String JournalLine::isoTime (juce::int64 utcSeconds, int offsetSeconds)
{
    char buffer[40];
    isoTimeInto (buffer, utcSeconds, offsetSeconds);
    return buffer;
}

bool JournalLine::isHeader (std::string_view record)
{
    const auto text = withoutCarriageReturn (record);
    return text == header || text == headerWithNote;
}

std::optional<std::vector<std::string>> JournalLine::fields (std::string_view record)
{
    auto text = withoutCarriageReturn (record);
    std::vector<std::string> result;

    // A field at a time, each taken in runs up to its next comma or quote.
    for (;;)
    {
        // Added before anything is read, so an empty record gives one empty field and a trailing
        // comma gives one more.
        auto& field = result.emplace_back();

        if (! text.empty() && text.front() == '"')
        {
            // Quoted to its closing quote, which ends the field; a doubled one is a quote.
            for (text.remove_prefix (1);;)
            {
                // In "say ""hi""" the runs are say with its space, then hi, then nothing; the
                // quotes between them are added below, and the last one closes the field.
                const auto quote = text.find ('"');

                if (quote == std::string_view::npos)
                    return std::nullopt;

                field.append (text.substr (0, quote));
                text.remove_prefix (quote + 1);

                if (text.empty() || text.front() != '"')
                    break;

                field += '"';
                text.remove_prefix (1);
            }

            if (! text.empty() && text.front() != ',')
                return std::nullopt;
        }
        else
        {
            // Without a comma, find gives npos, the largest value, so the rest of the text is
            // taken.
            const auto comma = juce::jmin (text.find (','), text.size());
            field.append (text.substr (0, comma));
            text.remove_prefix (comma);
        }

        if (text.empty())
            return result;

        text.remove_prefix (1);   // the comma
    }
}

juce::String JournalLine::quoted (const juce::String& text)
{
    return "\"" + text.replace ("\"", "\"\"") + "\"";
}

// Adds to the bytes already there and writes no newline. The fifth field appears only for a note
// that isn't empty, and is then always quoted, so commas and line breaks in it can't be taken for
// separators.
void JournalLine::appendTo (std::string& bytes, const JournalEntry& entry)
{
    char buffer[40];
    bytes.append (buffer, (size_t) isoTimeInto (buffer, entry.started, entry.offsetSeconds));
    bytes.append (1, ',').append (std::to_string (entry.plannedSeconds)).append (1, ',').append (std::to_string (entry.satSeconds));
    bytes.append (entry.completed ? ",yes" : ",no");

    if (entry.note.isNotEmpty())
        bytes.append (1, ',').append (quoted (entry.note).toStdString());
}

juce::String JournalLine::format (const JournalEntry& entry)
{
    std::string bytes;
    appendTo (bytes, entry);
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

std::optional<JournalEntry> JournalLine::parse (std::string_view record)
{
    // Checked first, so an overlong record is turned away before any of it is copied.
    if (record.size() > longestRecord)
        return {};

    // Only the note may be quoted: the first four fields are exactly as format writes them.
    const auto firstFour = record.substr (0, record.find ('"'));

    if (std::count (firstFour.begin(), firstFour.end(), ',') < 3)
        return {};

    // The qualified name is needed because the new variable already hides the function in its own
    // initialiser.
    const auto fields = JournalLine::fields (record);

    if (! fields.has_value() || (fields->size() != 4 && fields->size() != 5))
        return {};

    const auto& f = *fields;
    JournalEntry entry;
    // The offset goes straight into entry, which is discarded if a later check fails.
    const auto started = parseTime (f[0], entry.offsetSeconds);
    const auto planned = parseSeconds (f[1]);
    const auto sat = parseSeconds (f[2]);

    // Planned 0 is an open-ended sitting, which has no end to sit past.
    if (! started || ! planned || ! sat || (*planned != 0 && *sat > *planned) || (f[3] != "yes" && f[3] != "no"))
        return {};

    // A note is text: bytes that are not UTF-8, or a NUL, leave the line to the person.
    if (f.size() == 5)
    {
        const auto& note = f[4];

        if (note.find ('\0') != std::string::npos || ! juce::CharPointer_UTF8::isValidString (note.data(), (int) note.size()))
            return {};

        entry.note = juce::String::fromUTF8 (note.data(), (int) note.size());
    }

    entry.started = *started;
    entry.plannedSeconds = *planned;
    entry.satSeconds = *sat;
    entry.completed = f[3] == "yes";
    return entry;
}

std::optional<JournalEntry> JournalLine::parse (const juce::String& record)
{
    // The view borrows the string's bytes for the length of the call; the entry returned holds its
    // own copy of the note.
    return parse (std::string_view (record.toRawUTF8(), record.getNumBytesAsUTF8()));
}

std::optional<JournalEntry> JournalLine::parse (const char* record)
{
    // The text is read up to its first NUL, so the pointer must not be null.
    return parse (std::string_view (record));
}
