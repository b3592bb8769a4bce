#include "journal/JournalEntry.h"

namespace
{
    // Reads exactly `digits` decimal digits at p, advancing it.
    bool readNumber (juce::String::CharPointerType& p, int digits, int& value)
    {
        value = 0;

        for (int i = 0; i < digits; ++i, ++p)
        {
            if (! juce::CharacterFunctions::isDigit (*p))
                return false;

            value = value * 10 + (int) (*p - '0');
        }

        return true;
    }

    bool accept (juce::String::CharPointerType& p, juce::juce_wchar c)
    {
        if (*p != c)
            return false;

        ++p;
        return true;
    }

    std::optional<juce::int64> parseTime (const juce::String& text, int& offsetSeconds)
    {
        auto p = text.getCharPointer();
        int year, month, day, hour, minute, second;

        if (! (readNumber (p, 4, year) && accept (p, '-') && readNumber (p, 2, month) && accept (p, '-')
                && readNumber (p, 2, day) && accept (p, 'T') && readNumber (p, 2, hour) && accept (p, ':')
                && readNumber (p, 2, minute) && accept (p, ':') && readNumber (p, 2, second)))
            return {};

        if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
            return {};

        int y, m, d;
        JournalLine::civilFromDays (JournalLine::daysFromCivil (year, month, day), y, m, d);

        if (m != month || d != day) // the 31st of April, say
            return {};

        offsetSeconds = 0;

        if (! accept (p, 'Z'))
        {
            const auto sign = *p == '+' ? 1 : (*p == '-' ? -1 : 0);
            int offsetHours, offsetMinutes;

            if (sign == 0 || ! (++p, readNumber (p, 2, offsetHours) && accept (p, ':') && readNumber (p, 2, offsetMinutes))
                 || offsetHours > 14 || offsetMinutes > 59)
                return {};

            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }

        if (! p.isEmpty())
            return {};

        const auto local = JournalLine::daysFromCivil (year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
        return local - offsetSeconds;
    }

    std::optional<int> parseSeconds (const juce::String& text)
    {
        // A sitting is at most a day long; more digits than that is not ours.
        if (text.isEmpty() || text.length() > 6 || ! text.containsOnly ("0123456789"))
            return {};

        return text.getIntValue();
    }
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

    // The time zone's offset on that date, as this machine's zone rules have it then.
    const juce::Time local (year, month - 1, day, hour, minute, second, 0, true);
    const auto utc = local.toMilliseconds() / 1000;
    offsetSeconds = (int) (days * 86400 + hour * 3600 + minute * 60 + second - utc);
    return utc;
}

juce::int64 JournalLine::daysFromCivil (int year, int month, int day)
{
    // Howard Hinnant's algorithm.
    const juce::int64 y = year - (month <= 2 ? 1 : 0);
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
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const auto mp = (5 * dayOfYear + 2) / 153;
    day = (int) (dayOfYear - (153 * mp + 2) / 5 + 1);
    month = (int) (mp < 10 ? mp + 3 : mp - 9);
    year = (int) (yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

juce::int64 JournalLine::localDay (juce::int64 utcSeconds, int offsetSeconds)
{
    const auto local = utcSeconds + offsetSeconds;
    return local >= 0 ? local / 86400 : (local - 86399) / 86400;
}

juce::String JournalLine::isoTime (juce::int64 utcSeconds, int offsetSeconds)
{
    const auto days = localDay (utcSeconds, offsetSeconds);
    const auto secondOfDay = utcSeconds + offsetSeconds - days * 86400;

    int year, month, day;
    civilFromDays (days, year, month, day);

    const auto offset = std::abs (offsetSeconds);
    return juce::String::formatted ("%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                                    year, month, day,
                                    (int) (secondOfDay / 3600), (int) (secondOfDay / 60 % 60), (int) (secondOfDay % 60),
                                    offsetSeconds < 0 ? '-' : '+', offset / 3600, offset / 60 % 60);
}

bool JournalLine::isHeader (const juce::String& record)
{
    const auto text = record.trimCharactersAtEnd ("\r");
    return text == header || text == headerWithNote;
}

juce::StringArray JournalLine::fields (const juce::String& record)
{
    juce::StringArray result;
    juce::String field;
    auto quoted = false;
    const auto text = record.endsWithChar ('\r') ? record.dropLastCharacters (1) : record;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (quoted && c == '"' && *(p + 1) == '"')
        {
            field << '"';
            ++p;
        }
        else if (c == '"')
        {
            quoted = ! quoted;
        }
        else if (c == ',' && ! quoted)
        {
            result.add (field);
            field.clear();
        }
        else
        {
            field << juce::String::charToString (c);
        }
    }

    result.add (field);
    return result;
}

juce::String JournalLine::quoted (const juce::String& text)
{
    return "\"" + text.replace ("\"", "\"\"") + "\"";
}

juce::String JournalLine::format (const JournalEntry& entry)
{
    return isoTime (entry.started, entry.offsetSeconds) + "," + juce::String (entry.plannedSeconds) + ","
         + juce::String (entry.satSeconds) + "," + (entry.completed ? "yes" : "no")
         + (entry.note.isEmpty() ? juce::String() : "," + quoted (entry.note));
}

std::optional<JournalEntry> JournalLine::parse (const juce::String& record)
{
    // Only the note may be quoted: the first four fields are exactly as format writes them.
    const auto firstFour = record.upToFirstOccurrenceOf ("\"", false, false);
    const auto fields = JournalLine::fields (record);

    if ((fields.size() != 4 && fields.size() != 5) || firstFour.retainCharacters (",").length() < 3)
        return {};

    JournalEntry entry;
    const auto started = parseTime (fields[0], entry.offsetSeconds);
    const auto planned = parseSeconds (fields[1]);
    const auto sat = parseSeconds (fields[2]);

    // Planned 0 is an open-ended sitting, which has no end to sit past.
    if (! started || ! planned || ! sat || (*planned != 0 && *sat > *planned) || (fields[3] != "yes" && fields[3] != "no"))
        return {};

    entry.started = *started;
    entry.plannedSeconds = *planned;
    entry.satSeconds = *sat;
    entry.completed = fields[3] == "yes";
    entry.note = fields.size() == 5 ? fields[4] : juce::String();
    return entry;
}
