#include "journal/JournalImport.h"
#include <algorithm>
#include <set>
#include "common/Texts.h"

namespace
{
    constexpr auto insightTimer = "Insight Timer";

    std::string_view trimmed (std::string_view text)
    {
        const auto first = text.find_first_not_of (" \t\r");

        if (first == std::string_view::npos)
            return {};

        return text.substr (first, text.find_last_not_of (" \t\r") - first + 1);
    }

    std::optional<int> number (std::string_view text, size_t maxDigits)
    {
        const auto t = trimmed (text);

        if (t.empty() || t.size() > maxDigits)
            return std::nullopt;

        int value = 0;

        for (const auto c : t)
        {
            if (c < '0' || c > '9')
                return std::nullopt;

            value = value * 10 + (c - '0');
        }

        return value;
    }

    std::vector<std::string_view> split (std::string_view text, char separator)
    {
        std::vector<std::string_view> parts;
        parts.reserve ((size_t) std::count (text.begin(), text.end(), separator) + 1);

        for (size_t start = 0;;)
        {
            const auto end = text.find (separator, start);
            parts.push_back (text.substr (start, end == std::string_view::npos ? std::string_view::npos : end - start));

            if (end == std::string_view::npos)
                return parts;

            start = end + 1;
        }
    }

    std::vector<std::string_view> words (std::string_view text)
    {
        std::vector<std::string_view> result;

        for (const auto part : split (trimmed (text), ' '))
            if (! part.empty())
                result.push_back (part);

        return result;
    }

    // A count in its words: `format` is trPlural's form for n.
    juce::String plural (int n, const juce::String& format)
    {
        return Texts::fill (format, { juce::String (n) });
    }

    bool equalsIgnoringCase (std::string_view a, const char* b)
    {
        return juce::String::fromUTF8 (a.data(), (int) a.size()).equalsIgnoreCase (b);
    }

    // Insight Timer's "07/30/2025 19:05:12" or "07/30/2025 7:05:12 PM", before its date order
    // is known: the day and the month are `first` and `second` in one order or the other.
    struct Clock
    {
        int first = 0, second = 0, year = 0, hour = 0, minute = 0, seconds = 0;
    };

    std::optional<Clock> clockOf (std::string_view text)
    {
        const auto w = words (text);

        if (w.size() != 2 && w.size() != 3)
            return std::nullopt;

        const auto date = split (w[0], '/');
        const auto time = split (w[1], ':');

        if (date.size() != 3 || time.size() != 3 || date[2].size() != 4)
            return std::nullopt;

        const auto first = number (date[0], 2), second = number (date[1], 2), year = number (date[2], 4);
        auto hour = number (time[0], 2);
        const auto minute = number (time[1], 2), seconds = number (time[2], 2);

        if (! first || ! second || ! year || ! hour || ! minute || ! seconds || *hour > 23 || *minute > 59 || *seconds > 59)
            return std::nullopt;

        if (w.size() == 3)
        {
            const auto pm = equalsIgnoringCase (w[2], "PM");

            if ((! pm && ! equalsIgnoringCase (w[2], "AM")) || *hour < 1 || *hour > 12)
                return std::nullopt;

            hour = *hour % 12 + (pm ? 12 : 0);
        }

        return Clock { *first, *second, *year, *hour, *minute, *seconds };
    }

    bool isDate (int year, int month, int day)
    {
        int y, m, d;
        JournalLine::civilFromDays (JournalLine::daysFromCivil (year, juce::jlimit (1, 12, month), day), y, m, d);
        return month >= 1 && month <= 12 && day >= 1 && m == month && d == day;
    }

    bool reads (const Clock& c, JournalImport::DateOrder order)
    {
        return order == JournalImport::DateOrder::dayFirst ? isDate (c.year, c.second, c.first)
                                                           : isDate (c.year, c.first, c.second);
    }

    std::optional<juce::int64> startOf (const Clock& c, JournalImport::DateOrder order, int& offsetSeconds)
    {
        if (! reads (c, order))
            return std::nullopt;

        const auto dayFirst = order == JournalImport::DateOrder::dayFirst;
        return JournalLine::fromLocal (c.year, dayFirst ? c.second : c.first, dayFirst ? c.first : c.second,
                                       c.hour, c.minute, c.seconds, offsetSeconds);
    }

    // A sitting is the same sitting in any zone: by its start on the clock where it was sat
    // (as an export writes it) and the time sat.
    using Key = std::pair<juce::int64, int>;
    Key keyOf (const JournalEntry& e) { return { JournalLine::wallClock (e), e.satSeconds }; }

    std::optional<JournalImport::Found> findInsight (const std::vector<std::string_view>& lines, size_t headerLine,
                                                     const std::vector<std::string>& header, juce::String& whyNot)
    {
        const auto column = [&header] (const char* name)
        {
            for (size_t i = 0; i < header.size(); ++i)
                if (trimmed (header[i]) == name)
                    return (int) i;

            return -1;
        };

        const auto startedAt = column ("Started At"), duration = column ("Duration"), activity = column ("Activity");

        JournalImport::Found found;
        found.source = insightTimer;

        struct Row { Clock clock; int seconds; };
        std::vector<Row> rows;
        std::optional<std::string> onlyMonthFirst, onlyDayFirst;
        auto neitherWay = 0;

        for (size_t i = headerLine + 1; i < lines.size(); ++i)
        {
            if (trimmed (lines[i]).empty())
                continue;

            const auto fields = JournalLine::fields (lines[i]);

            if (! fields.has_value() || (int) fields->size() <= juce::jmax (startedAt, duration))
            {
                ++found.unreadable;
                continue;
            }

            const auto kind = activity >= 0 && activity < (int) fields->size() ? trimmed ((*fields)[(size_t) activity]) : std::string_view();

            if (! kind.empty() && ! equalsIgnoringCase (kind, "meditation"))
            {
                ++found.otherActivities;
                continue;
            }

            const auto& started = (*fields)[(size_t) startedAt];
            const auto clock = clockOf (started);
            const auto seconds = JournalImport::insightDuration ((*fields)[(size_t) duration]);

            if (! clock || ! seconds)
            {
                ++found.unreadable;
                continue;
            }

            const auto monthFirst = reads (*clock, JournalImport::DateOrder::monthFirst);
            const auto dayFirst = reads (*clock, JournalImport::DateOrder::dayFirst);

            if (! monthFirst && ! dayFirst)
            {
                ++found.unreadable;
                ++neitherWay;
                continue;
            }

            if (monthFirst && ! dayFirst && ! onlyMonthFirst)   onlyMonthFirst = std::string (trimmed (started));
            if (dayFirst && ! monthFirst && ! onlyDayFirst)     onlyDayFirst = std::string (trimmed (started));

            rows.push_back ({ *clock, *seconds });
        }

        // One order for the whole file, never a guess row by row: day first where some date
        // can only be read so, else month first, as Insight Timer writes them.
        if (onlyMonthFirst && onlyDayFirst)
        {
            // TRANSLATORS: why a file cannot be brought in; the two are rows' dates, such as 12/31/2025 and 31/12/2025.
            whyNot = Texts::fill (tr ("its dates are month first in some rows (%1$s) and day first in others (%2$s), so none can be trusted"),
                                  { juce::String (*onlyMonthFirst), juce::String (*onlyDayFirst) });
            return std::nullopt;
        }

        if (rows.empty() && neitherWay > 0)
        {
            whyNot = tr ("none of its dates reads as month/day/year or as day/month/year");
            return std::nullopt;
        }

        found.order = onlyDayFirst ? JournalImport::DateOrder::dayFirst : JournalImport::DateOrder::monthFirst;

        for (const auto& row : rows)
        {
            JournalEntry entry;
            entry.started = *startOf (row.clock, found.order, entry.offsetSeconds);
            entry.plannedSeconds = entry.satSeconds = row.seconds;
            entry.completed = true;
            found.sittings.push_back (entry);
        }

        return found;
    }
}

namespace JournalImport
{
    std::optional<juce::int64> insightStart (std::string_view text, DateOrder order, int& offsetSeconds)
    {
        const auto clock = clockOf (text);
        return clock.has_value() ? startOf (*clock, order, offsetSeconds) : std::nullopt;
    }

    std::optional<int> insightDuration (std::string_view text)
    {
        const auto parts = split (trimmed (text), ':');

        if (parts.size() != 3 && parts.size() != 2)
            return std::nullopt;

        int seconds = 0;

        for (size_t i = 0; i < parts.size(); ++i)
        {
            const auto n = number (parts[i], i == 0 ? 3 : 2);

            if (! n || (i > 0 && *n > 59))
                return std::nullopt;

            seconds = seconds * 60 + *n;
        }

        // As long as a journal's line may be: at most a day.
        if (seconds <= 0 || seconds > 24 * 3600)
            return std::nullopt;

        return seconds;
    }

    std::optional<Found> find (std::string_view bytes, juce::String& whyNot)
    {
        auto lines = split (bytes, '\n');

        // Kalmora's own: its header first, or lines it would have written.
        const auto firstLine = trimmed (lines.front());

        if (JournalLine::isHeader (firstLine) || JournalLine::parse (firstLine).has_value())
        {
            const auto contents = JournalFile::parse (bytes);
            Found found;
            found.source = "Kalmora";
            found.unreadable = contents.unreadableLines;
            found.sittings = contents.entries;
            return found;
        }

        // Insight Timer's: its header may come after a line or two of its own.
        for (size_t i = 0; i < juce::jmin (lines.size(), (size_t) 10); ++i)
        {
            const auto header = JournalLine::fields (lines[i]);
            const auto has = [&header] (const char* name)
            {
                return std::any_of (header->begin(), header->end(), [name] (const std::string& f) { return trimmed (f) == name; });
            };

            if (header.has_value() && has ("Started At") && has ("Duration"))
                return findInsight (lines, i, *header, whyNot);
        }

        // TRANSLATORS: "Started At" and "Duration" are the columns' names in the file: keep them in English.
        whyNot = tr ("it is neither Kalmora's journal nor Insight Timer's export (no \"Started At\" and \"Duration\" columns)");
        return std::nullopt;
    }

    Outcome sift (const Found& found, const std::vector<JournalEntry>& journal)
    {
        Outcome outcome;
        outcome.source = found.source;
        outcome.order = found.order;
        outcome.otherActivities = found.otherActivities;
        outcome.unreadable = found.unreadable;

        std::set<Key> seen;

        for (const auto& entry : journal)
            seen.insert (keyOf (entry));

        // Seen before: in the journal, or earlier in the file.
        for (const auto& entry : found.sittings)
        {
            if (seen.insert (keyOf (entry)).second)
                outcome.added.push_back (entry);
            else
                ++outcome.alreadyThere;
        }

        return outcome;
    }

    std::optional<Outcome> read (std::string_view bytes, const std::vector<JournalEntry>& journal, juce::String& whyNot)
    {
        const auto found = find (bytes, whyNot);
        return found.has_value() ? std::optional (sift (*found, journal)) : std::nullopt;
    }

    juce::Result bringIn (const juce::File& from, const juce::File& journal, Outcome& outcome)
    {
        juce::String whyNot;
        const auto bytes = JournalFile::bytesOf (from, whyNot);

        if (! bytes)
            return juce::Result::fail (whyNot);

        const auto found = find (*bytes, whyNot);

        if (! found)
            // TRANSLATORS: a file's name, and why.
            return juce::Result::fail (Texts::fill (tr ("%1$s cannot be brought in: %2$s"), { from.getFileName(), whyNot }));

        // Compared with the journal as it is under the lock: two imports at once, or an import
        // beside a sitting ending, add each sitting once.
        const auto written = JournalFile::append (journal, [&] (const JournalFile::Contents& contents)
        {
            outcome = sift (*found, contents.entries);
            return outcome.added;
        });

        if (written.failed())
        {
            outcome.added.clear();
            // TRANSLATORS: why the journal could not be written, and the file's name.
            return juce::Result::fail (Texts::fill (tr ("%1$s; none of the sittings of %2$s came in"), { written.getErrorMessage(), from.getFileName() }));
        }

        return written;
    }

    std::vector<Line> bringInEach (const juce::Array<juce::File>& files, const std::function<juce::Result (const juce::File&, Outcome&)>& bringOne)
    {
        std::vector<Line> lines;

        for (const auto& from : files)
        {
            Outcome outcome;
            const auto result = bringOne (from, outcome);
            const auto text = result.failed() ? result.getErrorMessage() : outcome.summary();
            lines.push_back ({ files.size() > 1 ? Texts::fill (tr ("%s: %s"), { from.getFileName(), text }) : text, result.failed() });
        }

        return lines;
    }

    juce::String Outcome::summary() const
    {
        // TRANSLATORS: the parts of an import's account, such as "From Insight Timer: 12 sittings came in;
        // 3 were in the journal already; 2 rows of other activities and 1 line that could not be read were left out."
        juce::StringArray parts { plural ((int) added.size(), trPlural ("%d sitting came in", "%d sittings came in", (unsigned long) added.size())) };

        if (alreadyThere > 0)
            parts.add (plural (alreadyThere, trPlural ("%d was in the journal already", "%d were in the journal already", (unsigned long) alreadyThere)));

        juce::StringArray leftOut;

        if (otherActivities > 0)
            leftOut.add (plural (otherActivities, trPlural ("%d row of another activity", "%d rows of other activities", (unsigned long) otherActivities)));

        if (unreadable > 0)
            leftOut.add (plural (unreadable, trPlural ("%d line that could not be read", "%d lines that could not be read", (unsigned long) unreadable)));

        // TRANSLATORS: %s is what was left out, such as "2 rows of other activities"; the form follows
        // the number of rows and lines together.
        if (! leftOut.isEmpty())
            parts.add (Texts::fill (trPlural ("%s was left out", "%s were left out", (unsigned long) (otherActivities + unreadable)),
                                    { leftOut.size() == 2 ? Texts::fill (tr ("%s and %s"), { leftOut[0], leftOut[1] }) : leftOut[0] }));

        // TRANSLATORS: %1$s is where the sittings came from (Insight Timer or Kalmora), %2$s what came of them.
        const auto format = order == DateOrder::dayFirst ? tr ("From %1$s (dates read day first): %2$s.")
                          : order == DateOrder::monthFirst ? tr ("From %1$s (dates read month first): %2$s.") : tr ("From %1$s: %2$s.");
        return Texts::fill (format, { source, parts.joinIntoString ("; ") });
    }
}
